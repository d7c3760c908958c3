#include "diagramas/Exportacao.h"

#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

namespace {

constexpr int PIXELS_POR_POLEGADA_CSS = 96;  // px/in

[[noreturn]] void Falhar(const QString& caminho, const QString& motivo)
{
    throw ErroExportacao(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, motivo).toStdString());
}

void Desenhar(QChart& diagrama, QPaintDevice& destino, QSizeF tamanho)
{
    QPainter pintor(&destino);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    diagrama.scene()->render(&pintor, QRectF(QPointF(0, 0), tamanho), diagrama.sceneBoundingRect());
}

}  // namespace

FormatoImagem FormatoDoArquivo(const QString& caminho)
{
    if (caminho.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return FormatoImagem::PNG;
    if (caminho.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return FormatoImagem::SVG;
    throw ErroExportacao(
        QStringLiteral("O nome do arquivo deve terminar em .png ou .svg: %1").arg(caminho).toStdString());
}

void SalvarDiagrama(QChart& diagrama, const QString& caminho)
{
    const FormatoImagem formato = FormatoDoArquivo(caminho);
    const QSize tamanho = diagrama.size().toSize();
    if (formato == FormatoImagem::PNG) {
        QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
        imagem.fill(Qt::white);
        Desenhar(diagrama, imagem, tamanho);
        QImageWriter escritor(caminho, "png");
        if (!escritor.write(imagem))
            Falhar(caminho, escritor.errorString());
        return;
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Falhar(caminho, arquivo.errorString());
    QSvgGenerator gerador;
    gerador.setOutputDevice(&arquivo);
    gerador.setSize(tamanho);
    gerador.setViewBox(QRect(QPoint(0, 0), tamanho));
    // Width and height are written in millimetres: at the resolution of CSS
    // pixels a browser shows the drawing at its size in pixels.
    gerador.setResolution(PIXELS_POR_POLEGADA_CSS);
    gerador.setTitle(diagrama.title());
    Desenhar(diagrama, gerador, tamanho);
    if (!arquivo.flush() || arquivo.error() != QFileDevice::NoError)
        Falhar(caminho, arquivo.errorString());
}
