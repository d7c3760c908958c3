#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QString>

#include "calc/Calculo.h"
#include "calc/Unidades.h"
#include "platform/Erros.h"

// A state of the history, as the window keeps it.
struct EntradaHistorico {
    Pedido pedido;
    Resposta resposta;
};

// A number at full precision: the shortest text that reads back to the same
// double, with the given decimal separator.
QString TextoCompleto(double valor, char separador);

// A number to 10 significant digits, as the table shows it.
QString TextoCurto(double valor, char separador);

// The region in words ("líquido comprimido", ...).
QString NomeDaRegiao(int32_t regiao);

// A few lines that describe a state for a tooltip, in the chosen units.
QString ResumoDoEstado(const EntradaHistorico& entrada, int numero, char separador, const Unidades& unidades = {});

// A history file that cannot be read as one; the message says why.
class ErroHistorico : public Erro {
public:
    using Erro::Erro;
};

// The states read back from a CSV with the batch's columns (found by their
// names in the header, in any order; other columns are passed over). Rows of
// the batch that failed (an error, no state) are passed over and counted; a
// row that cannot be read is counted as damaged. ErroHistorico when the text
// has no header with the columns of a state.
struct LeituraHistorico {
    std::vector<EntradaHistorico> entradas;
    int falhas = 0;     // rows of failed computations, passed over
    int ilegiveis = 0;  // rows that could not be read
};
LeituraHistorico LerHistoricoCsv(std::string_view texto);

// The history as the batch writes it: header, then one row per state in
// order ('.' decimal point, shortest round-trip numbers).
std::string TextoCsvDoHistorico(const std::vector<EntradaHistorico>& entradas);

// The history as a table, the newest state on the first row. Columns: the
// state's number, the option, the given pressure and value, the eight values
// in the order of the batch columns (v, t, p, u, h, s, exergy, metaquality)
// with the signed flow and closed-system exergies after the exergy's
// magnitude, to 10 significant digits, the region in words and the warnings. Copied text
// and the CSV keep every digit.
class ModeloHistorico : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ModeloHistorico(char separador, QObject* parent = nullptr);

    void Acrescentar(const Pedido& pedido, const Resposta& resposta);
    // Replaces every entry; gives back the ones it held.
    std::vector<EntradaHistorico> Substituir(std::vector<EntradaHistorico> entradas);
    void Limpar() { Substituir({}); }

    // The entries in the order they were computed.
    const std::vector<EntradaHistorico>& Entradas() const { return entradas_; }
    // The index in Entradas() of a table row.
    int IndiceDaLinha(int linha) const { return static_cast<int>(entradas_.size()) - 1 - linha; }

    // The units the table, its copied text and its tooltips show; the files
    // keep the batch's columns in the window's units.
    const Unidades& UnidadesEscolhidas() const { return unidades_; }
    void DefinirUnidades(const Unidades& unidades);

    char Separador() const { return separador_; }
    void DefinirSeparador(char separador);

    // The header and the given rows (every row when none is given), in the
    // table's order, fields separated by tabs, lines ended by '\n'.
    QString TextoTabulado(QList<int> linhas) const;

    // The history as the batch writes it (TextoCsvDoHistorico).
    std::string TextoCsv() const { return TextoCsvDoHistorico(entradas_); }

    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    // A field as shown (curto) or at full precision.
    QString Campo(const EntradaHistorico& entrada, int numero, int coluna, bool curto) const;

    std::vector<EntradaHistorico> entradas_;
    char separador_;
    Unidades unidades_;
};
