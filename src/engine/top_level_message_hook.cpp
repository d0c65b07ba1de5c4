/*
 * Offers a message to the delegates in the order they were added and stops at the first answer.
 */
#include "top_level_message_hook.h"

void TopLevelMessageHook::add(PluginRegistrar::TopLevelMessageDelegate delegate) {
    m_delegates.push_back(std::move(delegate));
}

std::optional<intptr_t> TopLevelMessageHook::offer(const VelmoraTopLevelMessage& message) const {
    for (const auto& delegate : m_delegates) {
        // Tests for a value being present, so a result of 0 counts as handled.
        if (const auto result = delegate(message))
            return result;
    }
    return std::nullopt;
}
