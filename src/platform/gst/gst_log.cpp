/*
 * Defines the media service's logging category, showing info messages and above by default.
 */
#include "platform/gst/gst_log.h"

Q_LOGGING_CATEGORY(lcMedia, "quillbox.media", QtInfoMsg)
