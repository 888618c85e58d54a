/*
 * Turns the status of Firebird client calls into EDatabaseError. Each TStatusFb takes its own
 * status object from the process-wide master interface and wraps it; callers pass the wrapper to a
 * call through operator& or Ptr, then call Verificar. Erro gathers the error codes and the
 * interpreted text and resets the vector, so one object can serve a chain of calls.
 */
#include "sql/tstatusfb.h"

#include "sql/equilarerror.h"

#include <QStringList>
#include <QVector>

Firebird::IMaster* TStatusFb::Mestre()
{
    // A function-local static, so the master interface is fetched once, on first use.
    static Firebird::IMaster* const mestre = Firebird::fb_get_master_interface();
    return mestre;
}

Firebird::IUtil* TStatusFb::Util() { return Mestre()->getUtilInterface(); }

TStatusFb::TStatusFb() : m_status(Mestre()->getStatus()), m_wrapper(m_status) {}

// Gives back the status object taken from the master interface in the constructor.
TStatusFb::~TStatusFb() { m_status->dispose(); }

bool TStatusFb::Falhou() const
{
    // getState is not const on the wrapper, hence the const_cast.
    return (const_cast<Firebird::CheckStatusWrapper&>(m_wrapper).getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void TStatusFb::Verificar()
{
    if (Falhou()) throw Erro();
    m_wrapper.init();
}

EDatabaseError TStatusFb::Erro()
{
    // The server's lines joined as the Qt driver joined them, so the texts people know stay the same.
    QVector<qint64> codigos;
    const intptr_t* v = m_wrapper.getErrors();
    // Each entry is a tag followed by its value; error codes come from isc_arg_gds entries, and an
    // isc_arg_cstring entry takes one extra slot.
    for (const intptr_t* p = v; *p != isc_arg_end;) {
        const intptr_t tipo = *p++;
        if (tipo == isc_arg_gds) codigos.append(*p);
        ++p;
        if (tipo == isc_arg_cstring) ++p; // length, then pointer
    }
    QStringList linhas;
    char buf[1024];
    const ISC_STATUS* pv = reinterpret_cast<const ISC_STATUS*>(v);
    while (fb_interpret(buf, sizeof buf, &pv) > 0) linhas.append(QString::fromUtf8(buf));
    m_wrapper.init();
    QString msg = linhas.join(QStringLiteral(" - "));
    // An error with no readable text still gets a message.
    if (msg.trimmed().isEmpty()) msg = QStringLiteral("Erro do banco de dados.");
    return EDatabaseError(msg, codigos);
}
