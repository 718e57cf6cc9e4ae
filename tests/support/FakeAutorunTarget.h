#pragma once
// The start-at-log-on target, recorded: "write <entry>" and "remove" in order, each
// answering `result`.

#include <string>
#include <vector>

#include "client/settings/core/Autorun.h"

namespace norvela::testing {

class FakeAutorunTarget final : public AutorunTarget {
public:
    explicit FakeAutorunTarget(bool succeed = true) : result(succeed) {}

    std::vector<std::string> ops;
    bool result;

    bool WriteEntry(const std::string& entryText) override {
        ops.push_back("write " + entryText);
        return result;
    }
    bool RemoveEntry() override {
        ops.emplace_back("remove");
        return result;
    }
};

}  // namespace norvela::testing
