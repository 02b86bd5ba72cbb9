// What an engine reports for the user to read: the command that called it shows each message
// in order, as an information or a warning box.
#pragma once

#include "base/WindowSystem.h"

#include <string>
#include <vector>

struct UserMessage {
    enum class Kind { Info, Warning };
    Kind kind = Kind::Info;
    std::string text;
};
using UserMessages = std::vector<UserMessage>;

inline UserMessage InfoText(std::string text) {
    return {UserMessage::Kind::Info, std::move(text)};
}
inline UserMessage WarningText(std::string text) {
    return {UserMessage::Kind::Warning, std::move(text)};
}

// Shows every message in order.
inline void MessagesShow(WindowSystem& ws, const UserMessages& messages) {
    for (const UserMessage& m : messages) {
        if (m.kind == UserMessage::Kind::Warning)
            ws.WarningMessage(m.text);
        else
            ws.InfoMessage(m.text);
    }
}
