#pragma once

#include <functional>
#include <string>

#include <QString>

class QApplication;
class QWidget;

// The frame around the window: the application title, the regional decimal
// separator, the error box and the place where a user action is dispatched.

// The title from a program file's path: the name without its folder, cut at
// its first '.', every character after the first in lower case.
QString TituloDoPrograma(const QString& caminho);

// Process set-up, once, right after the application object exists: the title
// from the program file, the decimal separator, and a watch that reads the
// separator again when the system announces a change of regional settings.
void IniciarAplicacao(QApplication& aplicacao);

// The application title set by IniciarAplicacao (the caption of every error box).
QString TituloAplicacao();

// The decimal separator of the regional settings ('.' or ',').
char SeparadorDecimal();

// Reads the separator again: LC_ALL, then LC_NUMERIC, then LANG.
void LerConfiguracaoRegional();

// The modal error box: critical icon, one OK button, the application title as
// caption; the text gains a full stop when its last character sorts after '.'.
void MostrarErro(QWidget* janela, const std::string& mensagem);

// The modal warning box: warning icon, one OK button, the application title
// as caption; the text as given.
void MostrarAviso(QWidget* janela, const std::string& mensagem);

// Runs a user action; an error it raises abandons it and is shown in the error box.
void ExecutarComando(QWidget* janela, const std::function<void()>& comando);

// Makes every edit box of the window select its whole text whenever it gains
// the focus other than by a mouse click (Qt alone does it for Tab only).
void SelecionarTextoAoEntrar(QWidget& janela);

// Shows the main window centred on its screen, never above or left of the
// screen's top-left corner.
void MostrarJanelaPrincipal(QWidget& janela);
