#pragma once
// Month arithmetic shared by the two dashboards: first and last day of a date's month, leap
// years, days of a month, and the Portuguese weekday name the calendar lays a month out by.
#include <QDate>
#include <QString>

QDate primeirodiames(const QDate &date);
QDate ultimodiames(const QDate &date);
bool anobissexto(int ano);
// Days of month `mes` (1 to 12) of year `ano`.
int diasdomes(int ano, int mes);
// "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado".
QString diadasemana(const QDate &date);
