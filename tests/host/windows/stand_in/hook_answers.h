#pragma once

#include <cstdint>
#include <map>
#include <optional>

// Messages the stand-in's top-level message hook answers, as a plug-in would: each armed answer
// is given once, to the next offer of its message. Process-wide, like the scenario that arms it.
class HookAnswers {
public:
    static HookAnswers& Instance();

    void Arm(std::uint32_t message, std::intptr_t result);
    std::optional<std::intptr_t> Take(std::uint32_t message);

private:
    std::map<std::uint32_t, std::intptr_t> m_armed;
};
