#pragma once
// What the options dialog asks of the main window, recorded: the calls in order, the
// transparency levels and the schemes the main windows were painted in.

#include <algorithm>
#include <string>
#include <vector>

#include "client/settings/core/OptionsHost.h"

namespace norvela::testing {

class FakeOptionsHost final : public OptionsHost {
public:
    std::vector<std::string> calls;
    std::vector<int> transparency;
    std::vector<ColorScheme> mainSchemes;

    void RefreshTrayIcon() override { calls.emplace_back("RefreshTrayIcon"); }
    void ApplyTransparency(int level) override {
        calls.emplace_back("ApplyTransparency");
        transparency.push_back(level);
    }
    void ApplySchemeToMain(const ColorScheme& scheme) override {
        calls.emplace_back("ApplySchemeToMain");
        mainSchemes.push_back(scheme);
    }
    void RefreshTemperature() override { calls.emplace_back("RefreshTemperature"); }
    void CheckNewVer() override { calls.emplace_back("CheckNewVer"); }
    void CorrectDifTimer() override { calls.emplace_back("CorrectDifTimer"); }

    int Count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
};

}  // namespace norvela::testing
