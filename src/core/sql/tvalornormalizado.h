#pragma once
// Values compared the way a field of a given kind sees them: numbers by value, date-times by date
// and time, texts as written (optionally without regard to case). Locate, change detection, the
// locate index and ordering of the client dataset all compare through here, so they agree.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

enum class TTipoValor { Desconhecido, Numero, Data, Hora, Texto };

struct TValorNormalizado {
    bool nulo = false;
    bool invalido = false; // text that does not convert to the field's kind: equal only to the same text
    TTipoValor tipo = TTipoValor::Desconhecido;
    bool inteiro = false;
    qint64 i = 0;
    double d = 0;
    QDate data;
    QTime hora;
    QString s;

    // The kind of a QMetaType::Type.
    static TTipoValor Tipo(int metaTipo);
    // Desconhecido: the kind of the value itself.
    static TValorNormalizado De(const QVariant& v, TTipoValor tipo);
    static bool Iguais(const TValorNormalizado& a, const TValorNormalizado& b, bool semCaixa);
    static bool MesmoValor(const QVariant& a, const QVariant& b, TTipoValor tipo);
    // Appends the hash key of n: equal keys exactly when Iguais holds.
    static void AcrescentarChave(QString& k, const TValorNormalizado& n, bool semCaixa);
    // Order of two values (null first): -1, 0 or 1.
    static int Comparar(const QVariant& a, const QVariant& b, TTipoValor tipo);

    // A number, also from text with a decimal point or a single decimal comma.
    static bool ParaNumero(const QVariant& v, double& d);
    // A date-time, also from text in day/month/year or ISO form; invalid when none.
    static QDateTime ParaDataHora(const QVariant& v);
};
