// The PNG writer that the frame checks (tests/local/frame_checks.h) and the
// image tests use, built once for the test program, so that every build of
// it (the threaded tests' build holds only some of its sources) links.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
