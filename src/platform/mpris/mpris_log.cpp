/*
 * Defines the quillbox.mpris logging category for the MPRIS warnings.
 */
#include "platform/mpris/mpris_log.h"

Q_LOGGING_CATEGORY(lcMpris, "quillbox.mpris")
