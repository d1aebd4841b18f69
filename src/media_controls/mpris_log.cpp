/*
 * Defines the logging category that the media-controls warnings go through.
 */
#include "media_controls/mpris_log.h"

Q_LOGGING_CATEGORY(lcMpris, "quillbox.mpris")
