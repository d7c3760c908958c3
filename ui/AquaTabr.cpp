#include <QApplication>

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
    MostrarJanelaPrincipal(janela);
    aplicacao.exec();
    DescarregarCanalDiagnostico();
    return 0;
}
