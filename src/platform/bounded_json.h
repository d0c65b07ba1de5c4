#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <utility>

// Outside input (the service's replies and events, stored values) is JSON a few levels deep. A
// document nested thousands deep parses, but copying, printing or destroying it recurses as deep
// and can end the process: past this depth a document is malformed.
inline constexpr int maxJsonDepth = 64;

// Thrown for a document nested deeper than maxJsonDepth.
class JsonTooDeep : public std::runtime_error {
public:
    JsonTooDeep()
        : std::runtime_error("JSON nested deeper than " + std::to_string(maxJsonDepth) +
                             " levels") {}
};

// BasicJson::parse of `input` that throws JsonTooDeep, before building it, for a document nested
// too deep; BasicJson::parse_error as ever for one that is not JSON.
template <typename BasicJson, typename Input> BasicJson parseBoundedJson(Input&& input) {
    using Event = typename BasicJson::parse_event_t;
    const auto refuseDeep = [](int depth, Event event, BasicJson&) {
        if (depth >= maxJsonDepth && (event == Event::object_start || event == Event::array_start))
            throw JsonTooDeep();
        return true;
    };
    return BasicJson::parse(std::forward<Input>(input), refuseDeep);
}
