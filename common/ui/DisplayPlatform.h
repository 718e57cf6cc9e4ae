#pragma once
// Starts a Qt program on the display platform ChosenDisplayPlatform picks: made before
// the QApplication, it sets QT_QPA_PLATFORM for it; Release, once the application
// exists, takes the setting back so that programs started later choose for themselves.

namespace norvela {

class DisplayPlatformChoice {
public:
    DisplayPlatformChoice(int argc, const char* const* argv);
    ~DisplayPlatformChoice() { Release(); }
    DisplayPlatformChoice(const DisplayPlatformChoice&) = delete;
    DisplayPlatformChoice& operator=(const DisplayPlatformChoice&) = delete;

    void Release();

private:
    bool set_ = false;
};

}  // namespace norvela
