// The PNG writer that the frame checks (frame_checks.h) use, built once for
// the test program.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
