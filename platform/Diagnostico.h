#pragma once

#include <cstdint>
#include <string_view>

// Diagnostic lines of the numerical routines. The channel is opened by the first
// line; a descriptor that is not a regular file, a character device or a pipe
// cannot be used, and then every line raises ErroES(103) and is written nowhere.
// Lines end in CR LF; a file or a pipe is written through a 128-byte buffer,
// a character device is flushed at every line.

// Writes the text and CR LF.
void DIAGNOSTICO(std::string_view texto);
// Writes the text, n in plain decimal right after it, and CR LF.
void DIAGNOSTICO(std::string_view texto, int32_t n);

// Chooses the descriptor of the channel (1 unless told otherwise). Anything
// still buffered for the previous descriptor is written out first, and the
// channel is closed, so the next line opens it again.
void DefinirCanalDiagnostico(int descritor);

// Writes out what the buffer holds (also done at program end).
void DescarregarCanalDiagnostico();

// Optional observer, called with each line (without CR LF) once it has been
// accepted by the channel. nullptr removes it.
using OuvinteDiagnostico = void (*)(void* contexto, std::string_view linha);
void DefinirOuvinteDiagnostico(OuvinteDiagnostico ouvinte, void* contexto);
