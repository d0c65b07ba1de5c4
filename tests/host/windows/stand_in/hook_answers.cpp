/*
 * Keeps at most one pending result for each message: arming again replaces it, and taking it
 * removes it.
 */
#include "hook_answers.h"

HookAnswers& HookAnswers::Instance() {
    // Allocated and never deleted, so no destructor runs at process exit.
    static HookAnswers* const instance = new HookAnswers;
    return *instance;
}

void HookAnswers::Arm(std::uint32_t message, std::intptr_t result) {
    m_armed[message] = result;
}

std::optional<std::intptr_t> HookAnswers::Take(std::uint32_t message) {
    const auto found = m_armed.find(message);
    if (found == m_armed.end())
        return std::nullopt;
    const std::intptr_t result = found->second;
    m_armed.erase(found);
    return result;
}
