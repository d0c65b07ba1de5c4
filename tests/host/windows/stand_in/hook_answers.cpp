#include "hook_answers.h"

HookAnswers& HookAnswers::Instance() {
    static HookAnswers* const instance = new HookAnswers;
    return *instance;
}

void HookAnswers::Arm(std::uint32_t message, std::intptr_t result) {
    _armed[message] = result;
}

std::optional<std::intptr_t> HookAnswers::Take(std::uint32_t message) {
    const auto found = _armed.find(message);
    if (found == _armed.end())
        return std::nullopt;
    const std::intptr_t result = found->second;
    _armed.erase(found);
    return result;
}
