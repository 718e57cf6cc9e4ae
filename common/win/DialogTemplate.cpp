/*
 * Builds a DLGTEMPLATEEX as a flat run of 16-bit words. The constructor writes the dialog header
 * and font. Each Add pads to a DWORD boundary, appends one control item and raises the control
 * count stored at countAt_.
 */
#include "common/win/DialogTemplate.h"

namespace norvela {

DialogTemplate::DialogTemplate(DWORD style, DWORD exStyle, DialogRect place,
                               std::wstring_view caption, WORD pointSize, std::wstring_view face,
                               BYTE charset) {
    Word(1);       // dlgVer
    Word(0xFFFF);  // signature of the extended template
    DWord(0);      // helpID
    DWord(exStyle);
    DWord(style | DS_SETFONT);
    // This remembers where the control-count word sits, and it is written as 0 here; Add
    // increments that word in place, so after the constructor it equals the number of Add calls.
    countAt_ = words_.size();
    Word(0);
    Short(place.x);
    Short(place.y);
    Short(place.cx);
    Short(place.cy);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(caption);
    Word(pointSize);
    Word(FW_NORMAL);
    Word(static_cast<WORD>(charset << 8));  // italic (low byte) 0, then the character set
    Text(face);
}

void DialogTemplate::Add(WORD classAtom, std::wstring_view text, int id, DWORD style,
                         DialogRect place, DWORD exStyle) {
    AlignToDWord();
    DWord(0);  // helpID
    DWord(exStyle);
    DWord(style | WS_CHILD | WS_VISIBLE);
    Short(place.x);
    Short(place.y);
    Short(place.cx);
    Short(place.cy);
    DWord(static_cast<DWORD>(id));
    // 0xFFFF followed by an atom names the control's class by ordinal rather than by a string.
    Word(0xFFFF);
    Word(classAtom);
    Text(text);
    Word(0);  // no creation data
    ++words_[countAt_];
}

void DialogTemplate::DWord(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
}

void DialogTemplate::Text(std::wstring_view text) {
    for (const wchar_t c : text) {
        Word(static_cast<WORD>(c));
    }
    Word(0);
}

void DialogTemplate::AlignToDWord() {
    // An odd word count would start the next item on a 2-byte boundary instead of the 4-byte one
    // each item needs.
    if (words_.size() % 2 != 0) {
        Word(0);
    }
}

}  // namespace norvela
