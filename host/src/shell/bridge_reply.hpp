#pragma once
// Settling one bridge call's promise in the page, later and once.

#include <webkit/webkit.h>

#include "core/service_registry.hpp"

namespace quillbox::shell {

// A reply function for the call: a value reaches the page as JSON text, which the bridge script
// parses as data (never script); a failure as the error message, which it turns into plain text.
// Only the first settlement counts.
core::Reply script_reply(JSCValue* message, WebKitScriptMessageReply* reply);

}  // namespace quillbox::shell
