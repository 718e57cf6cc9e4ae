/*
 * Holds the options dialog as one constant table of controls, which callers can walk or search by
 * id. Each row gives the control's id, kind, parent, place, caption, tooltip, design value, font
 * and flags; scroll-bar rows also give the bar's range. Rows are grouped frame by frame, with each
 * frame listed before the controls placed in it, so a parent always exists when its children are
 * created in table order. OptionsTable returns the rows in that order, and OptionsTableEntry finds
 * a single row.
 */
#include "client/settings/core/OptionsLayout.h"

#include <array>

namespace norvela {

namespace {

using K = ControlKind;
using F = ControlFont;
using namespace ctl;

// D is the parent of the top-level rows. The dialog id itself has no row, so looking it up gives
// nullptr. chkDiffTime has D as its parent although it sits on fram(6)'s caption; both rows share
// 1500 as their second coordinate. The OK and Cancel command buttons use 8220 in the same place,
// more than kOptionsHeightTwips, 7740.
constexpr ControlId D = kDialog;

// Labels size themselves to their text where the face can; the sizes here are for a
// face that cannot. One control a line or two:
// clang-format off
constexpr std::array kTable = std::to_array<OptionsControl>({
    {fram(0), K::Frame, D, {30, 0, 2115, 765}, "Выбор провайдера", ""},
    {cmbProv, K::List, fram(0), {90, 270, 1845, 315}, "", "Выбор провайдера сети", 0, F::Bold,
     kTabStop},

    {fram(1), K::Frame, D, {2190, 0, 1605, 765}, "", ""},
    {chkAutoRun, K::CheckBox, fram(1), {150, 120, 1185, 315}, "Автозапуск",
     "Вкл/Выкл запуска программы при загрузке Windows", 0, F::Dialog, kTabStop},
    {chkVer, K::CheckBox, fram(1), {150, 390, 975, 315}, "Версия",
     "Вкл/Выкл сообщения об изменении версии Norvela", 1, F::Dialog, kTabStop},

    {fram(2), K::Frame, D, {30, 810, 2115, 675}, "Периодичность опроса", ""},
    {lbl(1), K::Label, fram(2), {120, 300, 608, 244}, "1 раз в", ""},
    {lblTimeOpros, K::ValueBox, fram(2), {720, 270, 735, 255}, "1.5",
     "Через какое время будут посылаться запросы на получение данных с сервера", 0, F::Bold},
    {scrlTimeOpros, K::VScrollBar, fram(2), {1440, 240, 135, 315}, "", "", -58, F::Dialog,
     kTabStop, kPollBar},
    {lbl(0), K::Label, fram(2), {1620, 390, 450, 244}, "мин.", ""},

    {fram(3), K::Frame, D, {2190, 810, 1605, 675}, "Коррекция т-ры", ""},
    {lblTCor, K::ValueBox, fram(3), {150, 270, 735, 255}, "0.0",
     "Коррекция температуры от -10 до +10 °C", 0, F::Bold},
    {scrlT, K::VScrollBar, fram(3), {870, 240, 135, 315}, "", "", -101, F::Dialog, kTabStop,
     kCorrectionBar},
    {lbl(2), K::Label, fram(3), {1110, 210, 450, 341}, "°C", "Это температура", 0, F::Serif},

    // The frame's caption opens with blanks: chkDiffTime sits over them.
    {fram(6), K::Frame, D, {30, 1500, 3765, 945}, "    Отображение разницы времени измерения",
     ""},
    {chkIfNotUpdate, K::CheckBox, fram(6), {360, 210, 3045, 195},
     "Только если нет данных >17 минут", "", 1, F::Dialog, kTabStop},
    {lblMsgPeriod, K::ValueBox, fram(6), {180, 450, 735, 255}, "0",
     "Частота отображения разницы (1 раз в 3,5,10,15,30 или 60 секунд)", 0, F::Bold},
    {scrlMsgPeriod, K::VScrollBar, fram(6), {900, 420, 135, 315}, "", "", 1, F::Dialog, kTabStop,
     kMsgPeriodBar},
    {lbl(17), K::Label, fram(6), {90, 690, 1395, 244}, "раз в минуту", ""},
    {picMsgColor, K::ColorBox, fram(6), {1560, 450, 345, 255}, "",
     "Кликните мышью, чтобы выбрать цвета отображения разницы", 0x000000FF},
    {lbl(18), K::Label, fram(6), {1560, 690, 495, 244}, "цвет", ""},
    {lblMsgTime, K::ValueBox, fram(6), {2430, 450, 735, 255}, "0",
     "Длительность задержки сообшения о разнице на экране (от 0.5 сек до 3 сек с шагом в 0.5 "
     "сек)",
     0, F::Bold},
    {scrlMsgTOut, K::VScrollBar, fram(6), {3150, 420, 135, 315}, "", "", -1, F::Dialog, kTabStop,
     kMsgTOutBar},
    {lbl(16), K::Label, fram(6), {2160, 690, 1508, 244}, "длительность (сек.)", ""},
    {chkDiffTime, K::CheckBox, D, {120, 1500, 195, 195}, "", "", 1, F::Dialog, kTabStop},

    {fram(5), K::Frame, D, {30, 2460, 3765, 1185}, "Вид иконки в трее", ""},
    {picTIconColor(0), K::ColorBox, fram(5), {120, 240, 345, 225}, "", "", 0x000000FF},
    {lbl(12), K::Label, fram(5), {510, 240, 1643, 220}, "Цвет цифр T не < 0",
     "Цвет цифр в трее при темп-ре большей или равной нулю"},
    {picTIconColor(1), K::ColorBox, fram(5), {120, 450, 345, 225}, "", "", 0x00FFFF00},
    {lbl(13), K::Label, fram(5), {510, 450, 1643, 220}, "Цвет фона T не < 0",
     "Цвет фона иконки в трее при темп-ре большей или равной нулю"},
    {picTIconColor(2), K::ColorBox, fram(5), {120, 660, 345, 225}, "", "", 0x00FF0000},
    {lbl(14), K::Label, fram(5), {510, 660, 1643, 220}, "Цвет цифр T < 0",
     "Цвет цифр в трее при темп-ре меньшей нуля"},
    {picTIconColor(3), K::ColorBox, fram(5), {120, 870, 345, 225}, "", "", 0x0000FFFF},
    {lbl(15), K::Label, fram(5), {510, 870, 1643, 220}, "Цвет фона T < 0",
     "Цвет фона иконки в трее при темп-ре меньшей нуля"},
    {optIconTray(0), K::OptionButton, fram(5), {2220, 120, 1455, 255}, "Классический",
     "Обычный вид как при первом запуске", 1, F::Dialog, kGroup | kTabStop},
    {optIconTray(1), K::OptionButton, fram(5), {2220, 360, 1185, 255}, "Цифровой",
     "Отображает темпер-ру в трее (десятые градуса будут округляться)"},
    {chkTransparent, K::CheckBox, fram(5), {2460, 630, 1245, 225}, "Прозрачный",
     "Включает прозрачность фона иконки в трее", 1, F::Dialog, kGroup | kTabStop | kDisabled},
    {chkFontBold, K::CheckBox, fram(5), {2460, 870, 1245, 225}, "Жирный",
     "При выборе этой опции в трее не будет отображаться значёк градуса °", 0, F::Dialog,
     kTabStop | kDisabled},

    {fram(7), K::Frame, D, {30, 3660, 3765, 435}, "Прозрачность", ""},
    {scrlTrans, K::HScrollBar, fram(7), {90, 210, 3615, 135}, "", "", 0, F::Dialog, kTabStop,
     kTransBar},

    {fram(4), K::Frame, D, {30, 4110, 3765, 3165}, "Выбор цветовой схемы",
     "Две первых цветовых схемы не меняются и не удаляются"},
    {cmbColor, K::List, fram(4), {90, 210, 3555, 315}, "", "Выбор цветовой схемы", 0, F::Bold,
     kTabStop},
    {picCStyle(0), K::ColorBox, fram(4), {90, 630, 345, 225}, "", ""},
    {lbl(3), K::Label, fram(4), {480, 630, 3195, 220}, "Цвет форм (окон)", ""},
    {picCStyle(1), K::ColorBox, fram(4), {90, 840, 345, 225}, "", ""},
    {lbl(4), K::Label, fram(4), {480, 840, 3195, 220}, "Цвет надписей", ""},
    {picCStyle(2), K::ColorBox, fram(4), {90, 1050, 345, 225}, "", ""},
    {lbl(5), K::Label, fram(4), {480, 1050, 3195, 220}, "Фон окошек даты и времени", ""},
    {picCStyle(3), K::ColorBox, fram(4), {90, 1260, 345, 225}, "", ""},
    {lbl(6), K::Label, fram(4), {480, 1260, 3195, 220}, "Текст в окошках даты и времени", ""},
    {picCStyle(4), K::ColorBox, fram(4), {90, 1470, 345, 225}, "", ""},
    {lbl(7), K::Label, fram(4), {480, 1470, 3195, 220}, "Цвет текста показаний темп-ры", ""},
    {picCStyle(5), K::ColorBox, fram(4), {90, 1680, 345, 225}, "", ""},
    {lbl(8), K::Label, fram(4), {480, 1680, 3195, 220}, "Фон окон с цифрами в окне опций", ""},
    {picCStyle(6), K::ColorBox, fram(4), {90, 1890, 345, 225}, "", ""},
    {lbl(9), K::Label, fram(4), {480, 1890, 3195, 220}, "Текст окон с цифрами в окне опций", ""},
    {picCStyle(7), K::ColorBox, fram(4), {90, 2100, 345, 225}, "", ""},
    {lbl(10), K::Label, fram(4), {480, 2100, 3195, 220}, "Фон кнопок в окне опций", ""},
    {picCStyle(8), K::ColorBox, fram(4), {90, 2310, 345, 225}, "", ""},
    {lbl(11), K::Label, fram(4), {480, 2310, 3195, 220}, "Текст кнопок в окне опций", ""},
    {chkEditColor(0), K::ButtonBox, fram(4), {60, 2760, 1005, 315}, "Добавить",
     "Добавляет пользовательскую цветовую схему", 0, F::Bold, kTabStop},
    {chkEditColor(1), K::ButtonBox, fram(4), {1050, 2760, 1125, 315}, "Удалить",
     "Удаляет текущую (но только пользовательскую) цветовую схему", 0, F::Bold, kTabStop},
    {chkEditColor(2), K::ButtonBox, fram(4), {2160, 2760, 1545, 315}, "Переименовать",
     "Переименовывает текущую (но только пользовательскую) цветовую схему", 0, F::Bold,
     kTabStop},

    {chkOkCancel(1), K::ButtonBox, D, {510, 7350, 1005, 345}, "Ввод", "", 0, F::Bold, kTabStop},
    {chkOkCancel(0), K::ButtonBox, D, {2070, 7350, 1005, 345}, "Отмена", "", 0, F::Bold, kTabStop},
    // Below the dialog's lower edge, never seen: Enter and Esc reach them, the Tab key
    // does not (the focus would go out of sight).
    {cmdOkCancel(1), K::CommandButton, D, {630, 8220, 1005, 345}, "OK",
     "Передать установки Norvela", 0, F::Dialog, kDefault},
    {cmdOkCancel(0), K::CommandButton, D, {1770, 8220, 1005, 345}, "Cancel",
     "Не сохранять установки", 0, F::Dialog, kCancel},
});
// clang-format on

}  // namespace

// Returns a view of the whole static table. The four tray colour boxes start with the colours of
// DefaultTrayStyle, and optIconTray(0) starts selected, like that style's icon kind 0. The nine
// scheme colour boxes carry no design colour (0). Scroll-bar design values such as -58 and -101
// are positions in the bar's own numbers, as given by its Range.
std::span<const OptionsControl> OptionsTable() {
    return kTable;
}

// Flags in the table shape keyboard use. optIconTray(0) carries kGroup and optIconTray(1) carries
// none, so the two option buttons form one arrow-key group, which chkTransparent's kGroup ends.
// chkOkCancel(1) is listed before chkOkCancel(0), so Tab reaches it first. Frames and labels carry
// no kTabStop.
const OptionsControl* OptionsTableEntry(ControlId id) {
    // A linear scan in table order. Ids are distinct, so at most one row matches: fram covers 1000
    // to 1007, lbl covers 1010 to 1028, the ids from 1030 up never overlap, and the command
    // buttons use 1 and 2.
    for (const OptionsControl& control : kTable) {
        if (control.Id == id) {
            // The pointer points into the static table and stays valid for the whole run.
            return &control;
        }
    }
    // Any id outside the table, kDialog included, gives nullptr, so callers must check before use.
    return nullptr;
}

}  // namespace norvela
