#pragma once

#include <QSize>
#include <QString>

#include "platform/Erros.h"

class QChart;

// A chart that could not be written; the message names the file and the reason.
class ErroExportacao : public Erro {
public:
    using Erro::Erro;
};

enum class FormatoImagem { PNG, SVG };

// The format a file name asks for by its ending (.png or .svg, in any case);
// raises ErroExportacao for any other.
FormatoImagem FormatoDoArquivo(const QString& caminho);

// Writes a chart that belongs to a scene to the file, in the format of its
// name, at the chart's current size in pixels; raises ErroExportacao when the
// file cannot be written.
void SalvarDiagrama(QChart& diagrama, const QString& caminho);
