#!/bin/bash
# On a machine with the package installed: the example, built against the
# installed library through pkg-config, prints on the installed emulator.
. "$(dirname "$0")/common.sh"
pc_file=$(dpkg -L libmv820api-dev | grep '/pkgconfig/mv820api\.pc$')
EXAMPLES_DIR=usr/share/doc/libmv820api-dev/examples
INSTALL_LIBDIR=$(dirname "$(dirname "${pc_file#/usr/}")")
print_with_example ""
echo "installed package: OK"
