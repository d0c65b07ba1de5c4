/*
 * Holds one optional token in a function-local static, created on first use and reached by the
 * three methods through held().
 */
#include "unsaved_session_token.h"

namespace {
std::optional<QString>& held() {
    static std::optional<QString> token;
    return token;
}
} // namespace

const std::optional<QString>& UnsavedSessionToken::get() {
    return held();
}

void UnsavedSessionToken::hold(QString token) {
    held() = std::move(token);
}

void UnsavedSessionToken::forget() {
    held().reset();
}
