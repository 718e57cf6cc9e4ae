// The programs as files, read under wine as Windows reads them: each carries a version
// resource and a manifest, and imports only libraries that the system loads from its
// own folder whatever lies next to the program (the known DLLs, and the common
// controls, which the manifest picks from the side-by-side store).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/win/WideText.h"

namespace norvela::testing {
namespace {

namespace fs = std::filesystem;

// Pairs a program's path, supplied by the build, with the FileDescription that program's version
// resource must carry.
struct Program {
    const char* path;
    const char* description;
};

std::vector<Program> Programs() {
    return {{NORVELA_PROGRAM_NORVELA, "Norvela thermometer"},
            {NORVELA_PROGRAM_NORVELAX, "Norvela thermometer (Windows Sockets directly)"},
            {NORVELA_PROGRAM_BRISNEL, "Norvela new version notice"},
            {NORVELA_PROGRAM_SERVER, "Norvela temperature server"}};
}

// Reads a string from the version block's US English, Unicode (040904B0) table. A missing entry
// gives an empty string, so the expectation fails by comparison instead of crashing.
std::string VersionText(const std::vector<char>& block, const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
        return {};
    }
    // The length from VerQueryValueW includes the terminating null, so one character is dropped. A
    // length of 0 gives an empty string.
    return Narrow(std::wstring_view(value, length > 0 ? length - 1 : 0));
}

// The names of the libraries a PE file imports at load time, in lower case.
std::set<std::string> Imports(const fs::path& path) {
    // The whole file is read into memory, and every header below is copied out of this buffer.
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    // Each header is copied out through this helper, which throws rather than read past the end of
    // the file.
    const auto at = [&](std::size_t offset, auto& value) {
        if (offset + sizeof value > bytes.size()) {
            throw std::runtime_error("truncated PE file");
        }
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    };
    IMAGE_DOS_HEADER dos{};
    at(0, dos);
    // The NT headers are read in their 64-bit layout, found at the offset the DOS header gives in
    // e_lfanew.
    IMAGE_NT_HEADERS64 nt{};
    const auto ntOffset = static_cast<std::size_t>(dos.e_lfanew);
    at(ntOffset, nt);
    // The section table begins right after the optional header, whose size comes from the file
    // header.
    const std::size_t sections = ntOffset + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                 nt.FileHeader.SizeOfOptionalHeader;
    // Turns a relative virtual address into a file offset through the section that holds it. For
    // example, an address of 0x3010 in a section at 0x3000 whose raw data starts at 0x2400 maps to
    // 0x2410.
    const auto fileOffset = [&](DWORD rva) -> std::size_t {
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER section{};
            at(sections + i * sizeof section, section);
            if (rva >= section.VirtualAddress &&
                rva < section.VirtualAddress + section.Misc.VirtualSize) {
                return rva - section.VirtualAddress + section.PointerToRawData;
            }
        }
        throw std::runtime_error("address outside every section");
    };
    std::set<std::string> names;
    const DWORD table =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    // The import descriptors form an array that ends with an entry whose Name is 0.
    for (std::size_t entry = fileOffset(table);; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor{};
        at(entry, descriptor);
        if (descriptor.Name == 0) {
            break;
        }
        std::string name(bytes.data() + fileOffset(descriptor.Name));
        // Lower-casing lets a name written in any case match the lower-case allowed list.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.insert(name);
    }
    return names;
}

TEST(ProgramFiles, EachCarriesItsVersionAndAManifest) {
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.path);
        const std::wstring path = fs::path(program.path).wstring();
        // A size of 0 means the file has no version resource, and the test stops there for this
        // program.
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        ASSERT_NE(size, 0u) << "no version resource";
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // MAKELONG(8, 1) puts 1 in the high word and 8 in the low word, which is file version
        // 1.08.
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(8, 1));  // 1.08
        EXPECT_EQ(VersionText(block, L"ProductName"), "Norvela");
        EXPECT_EQ(VersionText(block, L"ProductVersion"), "1.08");
        EXPECT_EQ(VersionText(block, L"FileVersion"), "1.08");
        EXPECT_EQ(VersionText(block, L"FileDescription"), program.description);
        EXPECT_EQ(VersionText(block, L"OriginalFilename"),
                  fs::path(program.path).filename().string());

        // Loaded only as a data file and resource image, the program runs no code and resolves
        // none of its imports.
        HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(image, nullptr);
        // Resource ID 1 is the manifest that Windows applies to an executable.
        HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST);
        EXPECT_NE(manifest, nullptr) << "no manifest";
        if (manifest != nullptr) {
            const auto* text =
                static_cast<const char*>(LockResource(LoadResource(image, manifest)));
            const std::string xml(text, SizeofResource(image, manifest));
            // The manifest must name asInvoker as the execution level, so the program runs with
            // the rights of whoever starts it.
            EXPECT_NE(xml.find("asInvoker"), std::string::npos);
            EXPECT_NE(xml.find("8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"), std::string::npos)
                << "Windows 10 is not among the supported systems";
        }
        FreeLibrary(image);
    }
}

TEST(ProgramFiles, ImportOnlyLibrariesTheSystemLoadsFromItsOwnFolder) {
    // uxtheme.dll and msimg32.dll, say, are not known DLLs: a file of that name next to
    // the program would be loaded in their place. gdiplus.dll (the history window) is one
    // of the KnownDLLs of Windows 8 and later.
    const std::set<std::string> allowed{
        "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "comdlg32.dll",
        "comctl32.dll", "ws2_32.dll", "ole32.dll", "msvcrt.dll",   "gdiplus.dll"};
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.path);
        // Any import outside the allowed set fails, and the trace names the program that imports
        // it.
        for (const std::string& name : Imports(program.path)) {
            EXPECT_TRUE(allowed.count(name) != 0) << "imports " << name;
        }
    }
}

}  // namespace
}  // namespace norvela::testing
