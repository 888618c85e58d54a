#pragma once
// The private test Redmine started by tools/redmine.sh, and the data tools/redmine-seed.rb put in
// it. Tests that need it skip when it is not running. Helpers talk to it directly (plain Qt
// requests with UTF-8 JSON), apart from the client under test.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

struct TUsuarioSeed {
    int id;
    QString login, senha, chave, nome;
};

class TRedmineTeste {
public:
    // Base address, from QUILAR_TEST_REDMINE or the build folder's redmine.port; empty when none.
    static QString Url();
    static QString MotivoSemServidor();

    static inline const QString ChaveAdmin = QStringLiteral("a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0");
    static inline const QString ChaveIntegracao = QStringLiteral("7d2b9f04e1a6c38b5f0d7e92ca41b6f3087e5d9c");
    static TUsuarioSeed Ana();   // id 17, member of 83 and of projects in and beyond the first 100
    static TUsuarioSeed Bruno(); // id 18, member of 83
    static TUsuarioSeed Carla(); // id 19, member of 83, accented password
    static TUsuarioSeed Diego(); // id 20, member of nothing

    // A company code no other test uses, so each test sees only its own tickets.
    static QString CodigoUnico(const QString& prefixo = QStringLiteral("T"));

    // One request from any thread; returns the status and the body.
    static QPair<int, QByteArray> Pedir(const QByteArray& metodo, const QString& url,
                                        const QList<QPair<QByteArray, QByteArray>>& cabecalhos = {},
                                        const QByteArray& corpo = {});
    // A JSON request to the test Redmine with a key in the X-Redmine-API-Key header; fails the test
    // (throws std::runtime_error) on any status outside 2xx.
    static QJsonObject Json(const QByteArray& metodo, const QString& caminho, const QJsonObject& corpo = {},
                            const QString& chave = ChaveAdmin);

    // A ticket of the customer support project with the suite's custom fields; returns its id.
    static int CriarTicket(const QString& codEmpresa, const QString& usuario, const QString& assunto,
                           const QString& descricao = QStringLiteral("descrição"), int status = 1);
    static void AdicionarNota(int ticket, const QString& notas, const QString& chave = ChaveAdmin);
    static void Anexar(int ticket, const QString& nome, const QByteArray& conteudo);
};
