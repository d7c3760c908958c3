#pragma once

// The command form "diagrama": draws the T-s or h-s diagram, with the given
// states marked in order, to an SVG or PNG file, without a display.
//   diagrama ts|hs [--ponto OPCAO,PRESSAO,VALOR]... -o ARQUIVO.svg|.png [--largura L] [--altura A]
// argv[0] is "diagrama". PRESSAO in bar, '.' the decimal point. Returns the
// exit status: 0 written, 1 written but a point could not be computed (left
// out, named on standard error), 2 wrong usage or a file that cannot be written.
int ExecutarDiagrama(int argc, char** argv);
