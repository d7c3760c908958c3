#include <QApplication>

#include "diagramas/JanelaDiagramas.h"
#include "platform/Diagnostico.h"
#include "ui/Aplicacao.h"
#include "ui/Unittvpr.h"

int main(int argc, char* argv[])
{
    InstalarDescargaNosSinais();
    QApplication aplicacao(argc, argv);
    IniciarAplicacao(aplicacao);
    TFAQUATAB janela;
    FAQUATAB = &janela;
    JanelaDiagramas diagramas;
    QObject::connect(&janela, &TFAQUATAB::EstadoCalculado, &diagramas, &JanelaDiagramas::AcrescentarEstado);
    InstalarAtalhoDiagramas(janela, diagramas);
    MostrarJanelaPrincipal(janela);
    if (PedeDiagramas(QApplication::arguments()))
        diagramas.MostrarAoLado(janela);
    aplicacao.exec();
    DescarregarCanalDiagnostico();
    return 0;
}
