// morlo-heif: HEIC and AVIF decoded in a process of their own, so that libheif
// (LGPL-3+) is never in one program with libUEMF (GPL-2 only), and a parser of
// untrusted files runs outside the show. The exchange is in heif_wire.h: the file in,
// its upright size out, the wanted size in, the pixels out.
#include "heif_serve.h"

#include <unistd.h>

int main(int argc, char** argv) {
    return platform::pictures::heif::serve(STDIN_FILENO, STDOUT_FILENO, argc == 2 ? argv[1] : nullptr);
}
