#pragma once
// frmOptions: the options dialog's Qt face. It builds its widgets from the control
// table, forwards the user's changes to the options model and shows what the model
// says (client/settings/core/OptionsModel.h holds every rule).

#include <QDialog>
#include <QFrame>
#include <QScrollBar>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "client/settings/core/OptionsModel.h"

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

class frmOptions : public QDialog, private OptionsView {
    Q_OBJECT
public:
    // Builds and loads the dialog from the client state; it still has to be shown (exec()).
    frmOptions(ClientState& state, SettingsStore& store, OptionsHost& host, AutorunTarget& autorun,
               std::string autorunEntry, QWidget* owner = nullptr);
    ~frmOptions() override;

    // The widget of a control of the table (nullptr for the never-seen command buttons,
    // which are Enter and Esc here).
    QWidget* Item(ControlId id) const;
    template <class T>
    T* Item(ControlId id) const {
        return static_cast<T*>(Item(id));
    }

public slots:
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The questions to the user; tests replace them.
    Color SelectColor(Color initial) override;
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view proposed) override;
    void ShowBuiltInNotice() override;

private:
    QWidget* Build(const OptionsControl& control);

    // OptionsView
    void ShowValue(ControlId id, std::int64_t value) override;
    void ShowText(ControlId id, const std::string& text) override;
    void ShowEnabled(ControlId id, bool enabled) override;
    void ShowList(ControlId id, const std::vector<std::string>& entries, int selected) override;
    void PaintScheme(const ColorScheme& scheme) override;
    bool ModifierHeld() const override;
    void Unload(bool confirmed) override;

    OptionsModel model_;
    std::map<ControlId, QWidget*> items_;
};

}  // namespace norvela
