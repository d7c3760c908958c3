#include "platform/Regional.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

char SeparadorDecimalRegional()
{
    // Read from the environment every time: Qt fixes its system locale once
    // per process, and the window reads the separator again on a change.
    QByteArray nome = qgetenv("LC_ALL");
    if (nome.isEmpty())
        nome = qgetenv("LC_NUMERIC");
    if (nome.isEmpty())
        nome = qgetenv("LANG");
    const QLocale local = nome.isEmpty() ? QLocale::c() : QLocale(QString::fromLatin1(nome));
    return local.decimalPoint() == QLatin1String(",") ? ',' : '.';
}
