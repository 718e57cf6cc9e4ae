#pragma once
// A dialog template built in memory (DLGTEMPLATEEX), for dialogs whose layout is data
// rather than a resource script: DialogBoxIndirectParamW and CreateDialogIndirectParamW
// take Get().

#include <windows.h>

#include <string_view>
#include <vector>

namespace norvela {

// Atoms of the predefined control classes.
inline constexpr WORD kButtonClass = 0x0080;
inline constexpr WORD kEditClass = 0x0081;
inline constexpr WORD kStaticClass = 0x0082;
inline constexpr WORD kScrollBarClass = 0x0084;
inline constexpr WORD kComboBoxClass = 0x0085;

// A place in dialog units.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

class DialogTemplate {
public:
    // The dialog: styles (DS_SETFONT is added), size, caption and font.
    DialogTemplate(DWORD style, DWORD exStyle, DialogRect place, std::wstring_view caption,
                   WORD pointSize, std::wstring_view face, BYTE charset);
    // A control of a predefined class (WS_CHILD | WS_VISIBLE are added to `style`).
    void Add(WORD classAtom, std::wstring_view text, int id, DWORD style, DialogRect place,
             DWORD exStyle = 0);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Word(WORD value) { words_.push_back(value); }
    void DWord(DWORD value);
    void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
    void Text(std::wstring_view text);
    void AlignToDWord();

    std::vector<WORD> words_;  // starts DWORD-aligned (operator new)
    std::size_t countAt_ = 0;  // where the number of controls is kept
};

}  // namespace norvela
