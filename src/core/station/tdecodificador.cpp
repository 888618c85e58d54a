#include "station/tdecodificador.h"

#include "station/tconfigestacao.h"

QString TDecodificador::Trecho(const QString& texto, int inicio, int tamanho)
{
    if (tamanho <= 0) return {};
    return texto.mid(qMax(inicio, 1) - 1, tamanho);
}

QString TDecodificador::PreencherZeros(const QString& texto, int n)
{
    return texto.size() >= n ? texto : QString(n - texto.size(), QLatin1Char('0')) + texto;
}

QString TDecodificador::NormalizarSubFicha(const QString& campo, bool bloquearSubFicha)
{
    if (bloquearSubFicha) return QStringLiteral("0000");
    if (campo.isEmpty() || campo == QLatin1String("0") || campo == QLatin1String("00")
        || campo == QLatin1String("000") || campo == QLatin1String("0000"))
        return QStringLiteral("0000");
    return PreencherZeros(campo, 4);
}

QString TDecodificador::SairCampo(const QString& texto, int n)
{
    return texto.trimmed().isEmpty() ? texto : PreencherZeros(texto, n);
}

int TDecodificador::Numero(const QString& texto)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    return ok ? n : 0;
}

TLeituraCodigo TDecodificador::Classificar(const QString& codigo) const
{
    TLeituraCodigo r;
    r.Codigo = codigo;
    const int n = codigo.size();

    if (m_cfg.BLOQ_DIG_CAMPO_CODBARRAS && n <= 3) return r;

    if (m_cfg.FICHA_SETOR_OPERACAO_TEMPO && n == 13 && codigo.startsWith(QLatin1String("OP"))) {
        r.Forma = TFormaCodigo::FichaOperacao;
        r.SubFichaOperacao = codigo.mid(2, 4);
        r.IdFichaOperacao = Numero(codigo.mid(6));
        return r;
    }
    if (m_cfg.ModoInjetora) {
        r.Forma = TFormaCodigo::Injetora;
        return r;
    }
    if (m_cfg.BAIXA_POR_CRACHA && n == m_cfg.QTDE_CODIGO_CRACHA) {
        r.Forma = TFormaCodigo::Cracha;
        return r;
    }
    if ((n == 10 || n == 12) && (m_cfg.CodEmpresa == QLatin1String("CALDORA") || m_cfg.BAIXA_POR_TALAO)) {
        r.Forma = TFormaCodigo::Talao;
        r.CodCxColet = Numero(codigo.mid(1, n - 3));
        const QString setor = codigo.right(2);
        if (setor != QLatin1String("00")) r.Setor = setor;
        return r;
    }
    if (n == 9) {
        r.Forma = TFormaCodigo::SubProduto;
        r.IdSubProd = Numero(codigo.mid(1, 8));
        return r;
    }
    if (m_cfg.CodEmpresa == QLatin1String("SERAFO") && n == 13 && codigo.startsWith(QLatin1Char('3'))) {
        r.Forma = TFormaCodigo::LayoutCliente;
        r.CamposDefinidos = true;
        r.Prog = codigo.mid(1, 6);
        r.Ficha = codigo.mid(7, 3);
        r.SubFicha = codigo.mid(10, 2);
        return r;
    }

    r.Forma = TFormaCodigo::Posicional;
    if (codigo.trimmed().isEmpty()) return r;
    r.CamposDefinidos = true;
    auto campo = [&](int ini, int tam) { return n >= ini + tam - 1 ? Trecho(codigo, ini, tam) : QString(); };
    r.Prog = campo(m_cfg.PROG_POSINI, m_cfg.PROG_TAM);
    r.Ficha = campo(m_cfg.FICHA_POSINI, m_cfg.FICHA_TAM);
    r.SubFicha = campo(m_cfg.SUBFICHA_POSINI, m_cfg.SUBFICHA_TAM);
    if (m_cfg.SETOR_POSINI > 0 && n >= m_cfg.SETOR_POSINI + m_cfg.SETOR_TAM - 1) {
        r.TemSetor = true;
        r.Setor = Trecho(codigo, m_cfg.SETOR_POSINI, m_cfg.SETOR_TAM);
    }
    r.Prog = r.Prog.replace(QLatin1Char(';'), QLatin1Char('/')).toUpper();
    return r;
}
