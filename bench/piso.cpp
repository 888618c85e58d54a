/*
 * Holds one Firebird attachment and one INSERT into PRODUCAO_SETOR, prepared once through the
 * client's object interface. The constructor attaches, prepares the statement and records where
 * the single parameter sits in the input message. Each InserirComCommit call writes the sheet
 * number into that buffer, then runs the statement in its own transaction with a commit. It
 * returns the elapsed milliseconds. Any FbException from these steps becomes a std::runtime_error
 * carrying the formatted status.
 */
#include "piso.h"

#include <firebird/Interface.h>

#include <QElapsedTimer>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Firebird;

namespace {

const char* const kInsert =
    "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, "
    "TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, DATA_BAIXA_MANUAL_PS) "
    "values (0, '980000', ?, '0000', '02', '027', 'I', 'F', current_timestamp, '08:00', 12, 'N')";

} // namespace

struct TPiso::Dados {
    // Members initialise in declaration order, and status and st are built from mestre, so that
    // order must stay.
    IMaster* mestre = fb_get_master_interface();
    IStatus* status = mestre->getStatus();
    ThrowStatusWrapper st{status};
    IAttachment* att = nullptr;
    IStatement* stmt = nullptr;
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buf;
    // Byte offsets of the value and of the null flag of parameter 0, the one '?' in kInsert.
    unsigned offFicha = 0, offNulo = 0;

    [[noreturn]] void Falha(const FbException& e)
    {
        // formatStatus writes the server's message into this fixed buffer, which is prefixed with
        // "piso: " and rethrown.
        char texto[1024];
        mestre->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        throw std::runtime_error(std::string("piso: ") + texto);
    }
};

TPiso::TPiso(const QString& banco, const QString& usuario, const QString& senha) : m_d(std::make_unique<Dados>())
{
    Dados& d = *m_d;
    try {
        IXpbBuilder* dpb = d.mestre->getUtilInterface()->getXpbBuilder(&d.st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&d.st, isc_dpb_user_name, usuario.toUtf8().constData());
        dpb->insertString(&d.st, isc_dpb_password, senha.toUtf8().constData());
        IProvider* prov = d.mestre->getDispatcher();
        d.att = prov->attachDatabase(&d.st, banco.toUtf8().constData(), dpb->getBufferLength(&d.st),
                                     dpb->getBuffer(&d.st));
        dpb->dispose();
        prov->release();
        ITransaction* tra = d.att->startTransaction(&d.st, 0, nullptr);
        // Dialect 3. The statement outlives the short transaction it was prepared in, and each
        // insert executes it with a fresh transaction.
        d.stmt = d.att->prepare(&d.st, tra, 0, kInsert, 3, IStatement::PREPARE_PREFETCH_METADATA);
        tra->commit(&d.st);
        d.meta = d.stmt->getInputMetadata(&d.st);
        // The buffer is sized to the whole input message and zero-filled; only the parameter's
        // value and null flag are written afterwards.
        d.buf.assign(d.meta->getMessageLength(&d.st), 0);
        d.offFicha = d.meta->getOffset(&d.st, 0);
        d.offNulo = d.meta->getNullOffset(&d.st, 0);
    } catch (const FbException& e) {
        d.Falha(e);
    }
}

// Releases in reverse order of acquisition, skipping what the constructor never reached; errors
// are swallowed, and the status object is disposed last.
TPiso::~TPiso()
{
    Dados& d = *m_d;
    try {
        if (d.meta) d.meta->release();
        if (d.stmt) d.stmt->free(&d.st);
        if (d.att) d.att->detach(&d.st);
    } catch (const FbException&) {
    }
    d.status->dispose();
}

double TPiso::InserirComCommit(int ficha)
{
    Dados& d = *m_d;
    // The number is reduced to four digits and zero-padded: 12345 becomes "2345", 7 becomes
    // "0007".
    const QByteArray f = QStringLiteral("%1").arg(ficha % 10000, 4, 10, QLatin1Char('0')).toLatin1();
    const ISC_USHORT n = ISC_USHORT(f.size());
    // Varchar layout: a 16-bit length followed by the bytes, and a null flag of 0 to mark the
    // value present.
    std::memcpy(&d.buf[d.offFicha], &n, sizeof n);
    std::memcpy(&d.buf[d.offFicha + sizeof n], f.constData(), n);
    *reinterpret_cast<short*>(&d.buf[d.offNulo]) = 0;
    // The timing covers the start of the transaction, the execute and the commit, not the filling
    // of the buffer.
    QElapsedTimer t;
    t.start();
    try {
        ITransaction* tra = d.att->startTransaction(&d.st, 0, nullptr);
        d.stmt->execute(&d.st, tra, d.meta, d.buf.data(), nullptr, nullptr);
        tra->commit(&d.st);
    } catch (const FbException& e) {
        d.Falha(e);
    }
    return double(t.nsecsElapsed()) / 1e6;
}
