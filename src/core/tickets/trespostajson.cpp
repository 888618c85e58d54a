/*
 * Parses a server reply that must be a JSON object and reads members from it with type checks,
 * throwing EJsonError when a member is missing or of the wrong type. When the body is not valid
 * UTF-8, it is parsed again with each byte taken as one character, and m_bruto is set. Texto and
 * TextoEstrito then try to decode each string as UTF-8 separately.
 */
#include "tickets/trespostajson.h"

#include "tickets/eticketerror.h"

#include <QJsonDocument>
#include <QTextCodec>

TRespostaJson::TRespostaJson(const QByteArray& corpo)
{
    QJsonParseError erro;
    QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    // Only an invalid UTF-8 error triggers the retry; any other syntax error fails below.
    if (erro.error == QJsonParseError::IllegalUTF8String) {
        // Read every byte as one character; Texto() sorts the texts out one by one.
        doc = QJsonDocument::fromJson(QString::fromLatin1(corpo).toUtf8(), &erro);
        m_bruto = true;
    }
    if (erro.error != QJsonParseError::NoError)
        throw EJsonError(QStringLiteral("Resposta inválida do servidor: %1 (posição %2)")
                             .arg(erro.errorString())
                             .arg(erro.offset));
    if (!doc.isObject()) throw EJsonError(QStringLiteral("Resposta inválida do servidor: objeto JSON esperado"));
    m_raiz = doc.object();
}

// A missing member fails as well, because value() then returns an undefined value that passes no
// type test.
static void Exigir(const QJsonObject& o, const QString& membro, bool ok)
{
    if (!ok)
        throw EJsonError(QStringLiteral("Resposta inválida do servidor: membro \"%1\" ausente ou inválido").arg(membro));
}

QJsonObject TRespostaJson::Objeto(const QJsonObject& o, const QString& membro)
{
    const QJsonValue v = o.value(membro);
    Exigir(o, membro, v.isObject());
    return v.toObject();
}

QJsonArray TRespostaJson::Lista(const QJsonObject& o, const QString& membro)
{
    const QJsonValue v = o.value(membro);
    Exigir(o, membro, v.isArray());
    return v.toArray();
}

int TRespostaJson::Inteiro(const QJsonObject& o, const QString& membro)
{
    const QJsonValue v = o.value(membro);
    // A number sent as a string is accepted: "42" gives 42, while "4x" or "" throws.
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        Exigir(o, membro, ok);
        return n;
    }
    Exigir(o, membro, v.isDouble());
    return v.toInt();
}

bool TRespostaJson::Logico(const QJsonObject& o, const QString& membro)
{
    const QJsonValue v = o.value(membro);
    Exigir(o, membro, v.isBool());
    return v.toBool();
}

QString TRespostaJson::Decodificar(const QString& bruto, bool estrito) const
{
    // When the reply parsed as UTF-8, strings are returned unchanged.
    if (!m_bruto) return bruto;
    const QByteArray bytes = bruto.toLatin1();
    QTextCodec::ConverterState estado;
    const QString texto = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &estado);
    // The converter counts invalid and incomplete sequences, and only a clean decode is used.
    if (estado.invalidChars == 0 && estado.remainingChars == 0) return texto;
    // On bad bytes TextoEstrito gives an empty string and Texto keeps the per-byte characters; for
    // example, a lone byte 0xE7 stays "ç".
    return estrito ? QString() : bruto;
}

QString TRespostaJson::Texto(const QJsonObject& o, const QString& membro) const
{
    // A missing or non-string member gives an empty string rather than throwing.
    return Decodificar(o.value(membro).toString(), false);
}

QString TRespostaJson::TextoEstrito(const QJsonObject& o, const QString& membro) const
{
    return Decodificar(o.value(membro).toString(), true);
}
