/*
 * Turns a raw reading or the typed fields into one TLeituraCodigo that every posting path reads.
 * Classificar tries the code forms in a fixed order: operation sheet, moulding line, badge, box,
 * sub-product, customer layout, positional. The first form that matches sets Forma, Tipo, ids and
 * flags. The Ler* helpers each parse one fixed format with no settings. The positional and
 * customer forms cut fields out of the code and then pass them through the same normalisation and
 * ticket check as typed fields, so a refused reading carries its Recusa before any query is made.
 */
#include "station/tdecodificador.h"

#include "station/tconfigestacao.h"

QString TDecodificador::Trecho(const QString& texto, int inicio, int tamanho)
{
    // A length of zero or less yields empty, and a start below 1 is clamped to 1. For example,
    // Trecho("ABCDEF", 0, 2) gives "AB".
    if (tamanho <= 0) return {};
    return texto.mid(qMax(inicio, 1) - 1, tamanho);
}

QString TDecodificador::PreencherZeros(const QString& texto, int n)
{
    // For example, ("42", 4) gives "0042", while ("12345", 4) stays "12345". An overlong field
    // therefore survives here and is caught later by TicketValido.
    return texto.size() >= n ? texto : QString(n - texto.size(), QLatin1Char('0')) + texto;
}

QString TDecodificador::NormalizarSubFicha(const QString& campo, bool bloquearSubFicha)
{
    // With sub-sheets blocked, every reading collapses to the whole sheet whatever the field
    // holds.
    if (bloquearSubFicha) return QStringLiteral("0000");
    // Only these all-zero spellings of up to four characters mean "no sub-sheet". A five-character
    // "00000" is padded unchanged and stays five characters long.
    if (campo.isEmpty() || campo == QLatin1String("0") || campo == QLatin1String("00")
        || campo == QLatin1String("000") || campo == QLatin1String("0000"))
        return QStringLiteral("0000");
    return PreencherZeros(campo, 4);
}

QString TDecodificador::SairCampo(const QString& texto, int n)
{
    // A field holding only spaces is returned untouched, so leaving a blank field does not fill it
    // with zeros.
    return texto.trimmed().isEmpty() ? texto : PreencherZeros(texto, n);
}

int TDecodificador::Numero(const QString& texto)
{
    bool ok = false;
    // Letters, blanks and values outside the int range all come back as 0, so 0 is the only
    // failure signal callers get.
    const int n = texto.toInt(&ok);
    return ok ? n : 0;
}

namespace {
// The parts of a ticket code must still be a ticket once normalised; a layout set wrong gives parts
// too long for the database's columns, and those must not get that far.
void RecusarTicketInvalido(TLeituraCodigo& r, bool bloquearSubFicha)
{
    // Normalisation works on a copy: r keeps the unpadded parts for the screen fields, while Tipo
    // and PorSubFicha follow the normalised sub-sheet.
    const QString subFicha = TDecodificador::NormalizarSubFicha(r.SubFicha, bloquearSubFicha);
    r.PorSubFicha = subFicha != QLatin1String("0000");
    r.Tipo = r.PorSubFicha ? TTipoLeitura::SubFicha : TTipoLeitura::Ficha;
    // Only the check sees the padded values. For example, program "12345" becomes "012345" and
    // passes, but a seven-character program stays seven characters and is refused.
    if (!TDecodificador::TicketValido(TDecodificador::NormalizarProg(r.Prog), TDecodificador::NormalizarFicha(r.Ficha),
                                      subFicha))
        r.Recusa = TDecodificador::MensagemCodigoInvalido();
}
} // namespace

bool TDecodificador::SoDigitos(const QString& texto)
{
    // An empty text counts as all digits; the fixed lengths in TicketValido keep a blank part from
    // passing.
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool TDecodificador::TicketValido(const QString& prog, const QString& ficha, const QString& subFicha)
{
    return prog.size() == 6 && ficha.size() == 4 && subFicha.size() == 4 && SoDigitos(prog) && SoDigitos(ficha)
        && SoDigitos(subFicha);
}

TLeituraCodigo TDecodificador::Classificar(const QString& codigo) const
{
    TLeituraCodigo r;
    r.Codigo = codigo;
    const int n = codigo.size();

    // With typing blocked, readings of up to 3 characters leave r at its defaults (Ignorado), so
    // nothing is posted.
    if (m_cfg.BLOQ_DIG_CAMPO_CODBARRAS && n <= 3) return r;

    // The order of these tests settles codes that fit several forms. A 13-character "OP" code is
    // an operation sheet before the customer layout is tried. In moulding mode every remaining
    // code is taken as a raw-material id.
    if (m_cfg.FICHA_SETOR_OPERACAO_TEMPO && n == 13 && codigo.startsWith(QLatin1String("OP")))
        return LerFichaOperacao(codigo);
    if (m_cfg.ModoInjetora) return LerInjetora(codigo);
    // A badge is recognised by length alone. Because this test comes before the box test, with the
    // badge length at its default of 10, a 10-character code is a badge even when box posting is
    // on.
    if (m_cfg.BAIXA_POR_CRACHA && n == m_cfg.QTDE_CODIGO_CRACHA) {
        r.Forma = TFormaCodigo::Cracha;
        return r;
    }
    // Box codes of 10 or 12 characters are recognised only for one company code or when
    // BAIXA_POR_TALAO is set.
    if ((n == 10 || n == 12) && (m_cfg.CodEmpresa == QLatin1String("CALDORA") || m_cfg.BAIXA_POR_TALAO))
        return LerTalao(codigo);
    // Any 9-character code not taken above is a sub-product, whatever the settings.
    if (n == 9) return LerSubProduto(codigo);
    // For one company code, a 13-character code starting with "3" holds the program at characters
    // 2–7, the sheet at 8–10 and the sub-sheet at 11–12. The last character is not read.
    if (m_cfg.CodEmpresa == QLatin1String("SERAFO") && n == 13 && codigo.startsWith(QLatin1Char('3'))) {
        r.Forma = TFormaCodigo::LayoutCliente;
        r.CamposDefinidos = true;
        r.Prog = codigo.mid(1, 6);
        r.Ficha = codigo.mid(7, 3);
        r.SubFicha = codigo.mid(10, 2);
        RecusarTicketInvalido(r, m_cfg.BLOQUEAR_SUBFICHA);
        return r;
    }

    r.Forma = TFormaCodigo::Posicional;
    // A blank code leaves CamposDefinidos false, so the dispatcher posts the ticket already typed
    // in the fields.
    if (codigo.trimmed().isEmpty()) return r;
    r.CamposDefinidos = true;
    // A field is cut only when the code reaches its last position; for example, start 1 with
    // length 6 needs at least 6 characters. Otherwise the field stays empty and later normalises
    // to zeros.
    auto campo = [&](int ini, int tam) { return n >= ini + tam - 1 ? Trecho(codigo, ini, tam) : QString(); };
    r.Prog = campo(m_cfg.PROG_POSINI, m_cfg.PROG_TAM);
    r.Ficha = campo(m_cfg.FICHA_POSINI, m_cfg.FICHA_TAM);
    r.SubFicha = campo(m_cfg.SUBFICHA_POSINI, m_cfg.SUBFICHA_TAM);
    // The sector is taken only when its start is above 0 and the code reaches its end. TemSetor
    // then tells the dispatcher to select that sector.
    if (m_cfg.SETOR_POSINI > 0 && n >= m_cfg.SETOR_POSINI + m_cfg.SETOR_TAM - 1) {
        r.TemSetor = true;
        r.Setor = Trecho(codigo, m_cfg.SETOR_POSINI, m_cfg.SETOR_TAM);
    }
    // ";" is mapped to "/" and the program is upper-cased before the check. Since "/" and letters
    // are not digits, such a program is refused.
    r.Prog = r.Prog.replace(QLatin1Char(';'), QLatin1Char('/')).toUpper();
    RecusarTicketInvalido(r, m_cfg.BLOQUEAR_SUBFICHA);
    // A sector code has at most two characters; a longer one comes from a layout set wrong.
    if (r.TemSetor && (r.Setor.trimmed().isEmpty() || r.Setor.size() > 2)) r.Recusa = MensagemCodigoInvalido();
    return r;
}

TLeituraCodigo TDecodificador::LerTalao(const QString& codigo)
{
    // N + box digits (7 or 9) + the sector where the box is read; "00" keeps the station's sector.
    TLeituraCodigo r;
    r.Codigo = codigo;
    r.Forma = TFormaCodigo::Talao;
    r.Tipo = TTipoLeitura::Talao;
    // The box number is everything between the first character and the last two: a 10-character
    // code gives 7 digits, a 12-character code gives 9.
    r.CodCxColet = Numero(codigo.mid(1, codigo.size() - 3));
    const QString setor = codigo.right(2);
    if (setor != QLatin1String("00")) r.Setor = setor;
    r.SempreSaida = true;
    r.PorSubFicha = true;
    return r;
}

TLeituraCodigo TDecodificador::LerSubProduto(const QString& codigo)
{
    TLeituraCodigo r;
    r.Codigo = codigo;
    r.Forma = TFormaCodigo::SubProduto;
    r.Tipo = TTipoLeitura::SubProduto;
    // Characters 2 to 9 form the sub-product id; the first character is skipped.
    r.IdSubProd = Numero(codigo.mid(1, 8));
    r.SempreSaida = true;
    r.PorSubFicha = true;
    return r;
}

TLeituraCodigo TDecodificador::LerFichaOperacao(const QString& codigo)
{
    // "OP" + sub-sheet (4) + operation-sheet id (7).
    TLeituraCodigo r;
    r.Codigo = codigo;
    r.Forma = TFormaCodigo::FichaOperacao;
    r.Tipo = TTipoLeitura::FichaOperacao;
    r.SubFicha = codigo.mid(2, 4);
    r.IdFichaOperacao = Numero(codigo.mid(6));
    r.SempreSaida = true;
    // PorSubFicha is judged on the raw four characters, so "0000" posts the whole sheet.
    r.PorSubFicha = r.SubFicha != QLatin1String("0000");
    // The sub-sheet goes into the operation's rows as it stands: four digits or nothing.
    if (!SoDigitos(r.SubFicha)) r.Recusa = MensagemFichaNaoEncontrada();
    return r;
}

TLeituraCodigo TDecodificador::LerInjetora(const QString& codigo)
{
    // The whole code is the raw-material sub-sheet's id; the screen refuses one that is not a number.
    TLeituraCodigo r;
    r.Codigo = codigo;
    r.Forma = TFormaCodigo::Injetora;
    r.Tipo = TTipoLeitura::Injetora;
    r.SubProdMPrimaId = Numero(codigo);
    r.SempreSaida = true;
    r.PorSubFicha = true;
    return r;
}

TLeituraCodigo TDecodificador::LerFichaCorte(const QString& codigo)
{
    // "28" + the cut sheet's id; a tail that is not a whole number reads as 0 (not found).
    TLeituraCodigo r;
    r.Codigo = codigo;
    r.Forma = TFormaCodigo::Posicional;
    r.Tipo = TTipoLeitura::FichaCorte;
    r.IdFichaCorte = Numero(codigo.mid(2));
    return r;
}

void TDecodificador::DefinirTicket(TLeituraCodigo& l, const QString& prog, const QString& ficha,
                                   const QString& subFicha, bool bloquearSubFicha)
{
    // All three parts are normalised exactly as the manual fields are, so a read code and the same
    // ticket typed by hand post identically.
    l.Prog = NormalizarProg(prog);
    l.Ficha = NormalizarFicha(ficha);
    l.SubFicha = NormalizarSubFicha(subFicha, bloquearSubFicha);
}

TLeituraCodigo TDecodificador::LeituraCampos(const QString& prog, const QString& ficha, const QString& subFicha) const
{
    TLeituraCodigo r;
    r.Forma = TFormaCodigo::Posicional;
    // Codigo keeps the typed parts joined by "/" as they were typed, unpadded; for example, an
    // empty sub-sheet gives "123/45/".
    r.Codigo = prog + QLatin1Char('/') + ficha + QLatin1Char('/') + subFicha;
    DefinirTicket(r, prog, ficha, subFicha, m_cfg.BLOQUEAR_SUBFICHA);
    r.CamposDefinidos = true;
    r.PorSubFicha = r.SubFicha != QLatin1String("0000");
    r.Tipo = r.PorSubFicha ? TTipoLeitura::SubFicha : TTipoLeitura::Ficha;
    // Typed letters or a field filled past its width: no such ticket, and no query to find that out.
    if (!TicketValido(r.Prog, r.Ficha, r.SubFicha)) r.Recusa = MensagemFichaNaoEncontrada();
    return r;
}

QString TLeituraCodigo::ChaveFicha() const
{
    // Cut sheets have no program, so their turn key is built from the id (57 gives "FC/57"). Every
    // other kind keys on "program/sheet", so all sub-sheets of one sheet share a turn.
    if (Tipo == TTipoLeitura::FichaCorte) return QStringLiteral("FC/") + QString::number(IdFichaCorte);
    return Prog + QLatin1Char('/') + Ficha;
}

QString TLeituraCodigo::TipoValidacao() const
{
    // Kinds not listed below (sheet, sub-sheet, partial, none) answer "S" or "F" according to
    // PorSubFicha.
    switch (Tipo) {
    case TTipoLeitura::Talao:
        return QStringLiteral("T");
    case TTipoLeitura::SubProduto:
        return QStringLiteral("I");
    case TTipoLeitura::FichaOperacao:
        return QStringLiteral("O");
    case TTipoLeitura::FichaCorte:
        return QStringLiteral("FC");
    case TTipoLeitura::Injetora:
        return {}; // checked by the station itself
    default:
        return PorSubFicha ? QStringLiteral("S") : QStringLiteral("F");
    }
}
