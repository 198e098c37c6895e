#!/bin/bash
# On a machine with the package installed: the example, built against the
# installed library through pkg-config, prints on the installed emulator.
. "$(dirname "$0")/common.sh"
INSTALL_LIBDIR=$(pkg-config --variable=libdir mv820api)
INSTALL_LIBDIR=${INSTALL_LIBDIR#*/usr/}
print_with_example ""
echo "installed package: OK"
