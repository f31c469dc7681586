/*
 * Pure date arithmetic on QDate values and integer years, with no state: each function works its
 * answer out afresh from its arguments.
 */
#include "dashboards/calendardates.h"

QDate primeirodiames(const QDate &date) { return QDate(date.year(), date.month(), 1); }

QDate ultimodiames(const QDate &date)
{
    int ano = date.year();
    // December becomes month 13, which wraps to January of the next year; the day before that
    // first day is 31 December.
    int mes = date.month() + 1;
    if (mes == 13) {
        ++ano;
        mes = 1;
    }
    return QDate(ano, mes, 1).addDays(-1);
}

bool anobissexto(int ano)
{
    // A year divisible by 100 but not by 400, such as 1900, is not leap; 2000 is.
    if (ano % 4 != 0)
        return false;
    if (ano % 100 != 0)
        return true;
    return ano % 400 == 0;
}

int diasdomes(int ano, int mes)
{
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // mes must lie in 1 to 12, because it indexes the table directly.
    return dias[mes - 1] + (mes == 2 && anobissexto(ano) ? 1 : 0);
}

QString diadasemana(const QDate &date)
{
    // Indexed 1 = Sunday to 7 = Saturday; "Sabado" is written without its accent.
    static const char *const nomes[8] = {"", "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado"};
    // Qt numbers Monday 1 to Sunday 7, so % 7 + 1 maps Monday to 2 (Segunda) and Sunday to 1
    // (Domingo).
    return QString::fromUtf8(nomes[date.dayOfWeek() % 7 + 1]);
}
