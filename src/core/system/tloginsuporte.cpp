/*
 * Checks and stores the support password: a record "pbkdf2-sha256$iterations$salt$hash" is read
 * from the settings file on every check, parsed by decompor and compared against a fresh
 * PBKDF2-SHA256 derivation of the typed password. Verificar is the only stateful path: it counts
 * consecutive failures and sets a release time on the Relogio clock, before which it answers
 * Aguardar without reading the file. GerarRegistro and GravarHash produce records that decompor
 * accepts, because they raise iterations to the same minimum and always write a 32-byte hash.
 */
#include "system/tloginsuporte.h"

#include "sql/equilarerror.h"
#include "system/tinifile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

// Verificar compares it with the trimmed, upper-cased typed name, so it must stay upper-case to be
// reachable.
const QString TLoginSuporte::UsuarioSuporte = QStringLiteral("TARVO");

namespace {
const QString kSecao = QStringLiteral("Suporte");
const QString kChave = QStringLiteral("SENHA_HASH");
const QString kEsquema = QStringLiteral("pbkdf2-sha256");
constexpr int kTamanhoChave = 32;
constexpr int kMinIteracoes = 1000;

qint64 agoraMonotonico()
{
    // Started on the first call, so values are milliseconds since then; a release time of 0 is
    // never in the future.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

QByteArray derivar(const QString& senha, const QByteArray& sal, int iteracoes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, senha.toUtf8(), sal, iteracoes,
                                              kTamanhoChave);
}

bool iguaisTempoConstante(const QByteArray& a, const QByteArray& b)
{
    // After decompor the stored hash is always 32 bytes, so this early exit never depends on the
    // password.
    if (a.size() != b.size()) return false;
    unsigned char d = 0;
    for (int i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

struct TRegistro {
    int iteracoes = 0;
    QByteArray sal, hash;
};

bool decompor(const QString& registro, TRegistro& r)
{
    // Example: "pbkdf2-sha256$600000$<salt>$<hash>" splits into four parts. An empty or blank
    // value gives one part and is refused.
    const QStringList partes = registro.trimmed().split(QLatin1Char('$'));
    if (partes.size() != 4 || partes[0] != kEsquema) return false;
    bool ok = false;
    r.iteracoes = partes[1].toInt(&ok);
    if (!ok || r.iteracoes < kMinIteracoes) return false;
    const auto b64 = QByteArray::AbortOnBase64DecodingErrors;
    const auto sal = QByteArray::fromBase64Encoding(partes[2].toLatin1(), b64);
    const auto hash = QByteArray::fromBase64Encoding(partes[3].toLatin1(), b64);
    // Rejects a salt under 8 bytes, a hash other than 32 bytes and any base64 error, so a damaged
    // record counts as "no hash" rather than as a wrong password.
    if (!sal || !hash || sal.decoded.size() < 8 || hash.decoded.size() != kTamanhoChave) return false;
    r.sal = sal.decoded;
    r.hash = hash.decoded;
    return true;
}
} // namespace

TLoginSuporte::TLoginSuporte(const QString& arquivo) : Relogio(agoraMonotonico), m_arquivo(arquivo) {}

QString TLoginSuporte::LerRegistro() const { return TIniFile(m_arquivo).ReadString(kSecao, kChave, QString()).trimmed(); }

bool TLoginSuporte::HashConfigurado() const { return RegistroValido(LerRegistro()); }

qint64 TLoginSuporte::EsperaRestanteMs() const { return qMax<qint64>(0, m_liberadoEm - Relogio()); }

TResultadoLogin TLoginSuporte::Verificar(const QString& usuario, const QString& senha)
{
    if (EsperaRestanteMs() > 0) return TResultadoLogin::Aguardar;
    const QString registro = LerRegistro();
    if (!RegistroValido(registro)) return TResultadoLogin::SemHash;
    // The hash runs whatever the user name, so a wrong name costs as much as a wrong password.
    const bool senhaOk = ConferirRegistro(registro, senha);
    if (senhaOk && usuario.trimmed().toUpper() == UsuarioSuporte) {
        m_falhas = 0;
        m_liberadoEm = 0;
        return TResultadoLogin::Aceito;
    }
    ++m_falhas;
    qint64 atraso = AtrasoBaseMs;
    // The doubling stops once the ceiling is reached, so a long run of failures cannot overflow.
    // With 1000/30000: failures 1..5 wait 1000, 2000, 4000, 8000, 16000 ms; the 6th computes 32000
    // and is capped to 30000.
    for (int i = 1; i < m_falhas && atraso < AtrasoMaximoMs; ++i) atraso *= 2;
    m_liberadoEm = Relogio() + qMin(atraso, AtrasoMaximoMs);
    return TResultadoLogin::Recusado;
}

QString TLoginSuporte::GerarRegistro(const QString& senha, int iteracoes)
{
    // Raised to the minimum decompor demands; otherwise the record written would be rejected as
    // malformed.
    if (iteracoes < kMinIteracoes) iteracoes = kMinIteracoes;
    QByteArray sal(16, '\0');
    // Fills the 16 salt bytes as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sal.data()), sal.size() / 4);
    return QStringList{kEsquema, QString::number(iteracoes), QString::fromLatin1(sal.toBase64()),
                       QString::fromLatin1(derivar(senha, sal, iteracoes).toBase64())}
        .join(QLatin1Char('$'));
}

bool TLoginSuporte::RegistroValido(const QString& registro)
{
    TRegistro r;
    return decompor(registro, r);
}

bool TLoginSuporte::ConferirRegistro(const QString& registro, const QString& senha)
{
    TRegistro r;
    if (!decompor(registro, r)) return false;
    return iguaisTempoConstante(derivar(senha, r.sal, r.iteracoes), r.hash);
}

void TLoginSuporte::GravarHash(const QString& arquivo, const QString& senha, int iteracoes)
{
    if (senha.isEmpty()) throw EQuilarError(QStringLiteral("A senha de suporte não pode ser vazia."));
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // The file is created empty and restricted to its owner before the record goes in, so the hash
    // is never written into a file with wider permissions.
    if (!QFile::exists(arquivo)) {
        QFile novo(arquivo);
        if (!novo.open(QIODevice::WriteOnly)) throw EQuilarError(QStringLiteral("Não foi possível criar %1.").arg(arquivo));
        novo.close();
    }
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    TIniFile ini(arquivo);
    if (!ini.WriteString(kSecao, kChave, GerarRegistro(senha, iteracoes)))
        throw EQuilarError(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
}
