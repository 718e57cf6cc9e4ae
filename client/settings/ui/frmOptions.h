#pragma once
// frmOptions: the options dialog. It edits every option, previews the tray icon, the
// transparency and the colour scheme while open, and stores on OK (and on Cancel
// during a first run).

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/settings/core/OptionsMapping.h"
#include "client/settings/core/SchemeEditor.h"

namespace norvela {

struct ClientState;
class SettingsStore;
class OptionsHost;
class AutorunTarget;

// A scroll bar that counts like the dialog's bars: the up (or left) arrow moves
// towards `Top`, whichever of Top and Bottom is larger.
class OptionsScrollBar : public QScrollBar {
public:
    OptionsScrollBar(Qt::Orientation orientation, BarRange range, QWidget* parent);
    int Position() const { return sign_ * value(); }
    void SetPosition(int position) { setValue(sign_ * position); }

private:
    int sign_;
};

// A box showing one colour; a click runs `OnClick`.
class ColorBox : public QFrame {
public:
    explicit ColorBox(QWidget* parent);
    Color Value() const { return value_; }
    void SetValue(Color color);
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Color value_ = 0;
};

class frmOptions : public QDialog, private SchemeEditorUi {
    Q_OBJECT
public:
    // Loads the dialog from the client state; it still has to be shown (exec()).
    frmOptions(ClientState& state, SettingsStore& store, OptionsHost& host, AutorunTarget& autorun,
               std::string autorunEntry, QWidget* owner = nullptr);
    ~frmOptions() override;

    // Paints the dialog, its sample boxes included, with a scheme.
    void ApplySchemeToOptions(const ColorScheme& scheme);

    // The questions to the user; tests replace them.
    std::function<Color(Color initial)> ChooseColor;
    std::function<std::string(std::string_view prompt, std::string_view title,
                              std::string_view proposed)>
        AskText;
    std::function<void()> BuiltInNotice;

    // Controls, named as the dialog names them.
    std::array<QGroupBox*, 8> fram{};
    std::array<QLabel*, 19> lbl{};
    QComboBox* cmbProv = nullptr;
    QCheckBox* chkAutoRun = nullptr;
    QCheckBox* chkVer = nullptr;
    QLabel* lblTimeOpros = nullptr;
    OptionsScrollBar* scrlTimeOpros = nullptr;
    QLabel* lblTCor = nullptr;
    OptionsScrollBar* scrlT = nullptr;
    QCheckBox* chkDiffTime = nullptr;
    QCheckBox* chkIfNotUpdate = nullptr;
    QLabel* lblMsgPeriod = nullptr;
    OptionsScrollBar* scrlMsgPeriod = nullptr;
    ColorBox* picMsgColor = nullptr;
    QLabel* lblMsgTime = nullptr;
    OptionsScrollBar* scrlMsgTOut = nullptr;
    std::array<ColorBox*, 4> picTIconColor{};
    std::array<QRadioButton*, 2> optIconTray{};
    QCheckBox* chkTransparent = nullptr;
    QCheckBox* chkFontBold = nullptr;
    OptionsScrollBar* scrlTrans = nullptr;
    QComboBox* cmbColor = nullptr;
    std::array<ColorBox*, 9> picCStyle{};
    std::array<QPushButton*, 3> chkEditColor{};
    std::array<QPushButton*, 2> chkOkCancel{};

public slots:
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Load();
    void OnPollChanged();
    void OnDiffTimeToggled();
    void OnIconKindChanged();
    void OnTrayColorClicked(int i);
    // The closing action: 1 confirm, 0 cancel.
    void CloseWith(int i);

    // SchemeEditorUi
    void ShowSchemeList(const std::vector<std::string>& names, int selected) override;
    void ApplyColorScheme(const ColorScheme& scheme) override;
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view proposed) override;
    Color SelectColor(Color initial) override;
    void ShowBuiltInNotice() override;

    ClientState& state_;
    SettingsStore& store_;
    OptionsHost& host_;
    AutorunTarget& autorun_;
    std::string autorunEntry_;
    SchemeEditor schemes_;
    TrayIconStyle savedTrayStyle_;
    bool modifierHeld_ = false;  // set while the load step positions the poll bar
    bool transLoading_ = false;
    bool closing_ = false;
};

}  // namespace norvela
