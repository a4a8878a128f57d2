// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the headless runner tells about a run: the trace of game events, and the report at the
// end (the battle's counters, what was spawned, finished and escaped, sounds, a state digest).

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene_tree.hpp"

namespace app {

class Report {
public:
    // Feed every trace event here; counts restart when a battle starts.
    void record(std::int64_t frame, std::string_view event, std::string_view args);
    nlohmann::json build(const engine::SceneTree& tree) const;

private:
    std::map<std::string, long long> spawned_, finished_, escaped_, sounds_, recruited_, fallen_;
};

}  // namespace app
