#pragma once

#include <gst/gst.h>
#include <memory>

namespace quillbox {

// Owners of one GStreamer reference each, so that every object is released by going out of
// scope, on every road out.
template <auto unref> struct GstUnref {
    template <class T> void operator()(T *object) const { unref(object); }
};

template <class T> using GstObjectPtr = std::unique_ptr<T, GstUnref<gst_object_unref>>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstUnref<gst_caps_unref>>;
using GstMessagePtr = std::unique_ptr<GstMessage, GstUnref<gst_message_unref>>;
using GCharPtr = std::unique_ptr<gchar, GstUnref<g_free>>;

// An element that may have run (a pipeline, a probed sink) must be brought down to NULL before
// its last reference goes: its threads and devices are held until then.
struct StopAndUnref {
    void operator()(GstElement *pipeline) const {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using GstRunningElementPtr = std::unique_ptr<GstElement, StopAndUnref>;

// Takes ownership of a new element: sinks the floating reference a factory hands out.
inline GstObjectPtr<GstElement> adoptElement(GstElement *element) {
    return GstObjectPtr<GstElement>(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}

} // namespace quillbox
