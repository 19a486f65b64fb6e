#pragma once
// The core's messages in the language of the user interface. The core writes its
// texts in English, as fixed texts and a few sentence forms with names, numbers
// and reasons in them; each line of a message is looked up here as a whole, or
// matched against those forms, its reasons and field names translated in turn.
// A line matching nothing (a file's name) stays as it is. In English every text
// comes back unchanged.

#include <QString>
#include <string>

#include "editing/Ports.h"

namespace Orvane {

// Off at start: the core's texts are shown as they are, in English.
void Translate_Core_Texts(bool on);

QString Translated(const std::string& core_text);
Message Translated(const Message& message);

}  // namespace Orvane
