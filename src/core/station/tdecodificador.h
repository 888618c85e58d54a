#pragma once
// Classification of a code read at the station, in the order the forms are tried, and the
// normalisation of the manual fields. Pure: no database, no screen.
#include <QString>

struct TConfigEstacao;

enum class TFormaCodigo {
    Ignorado,      // blocked keyboard entry and at most 3 characters: nothing happens
    FichaOperacao, // "OP" + sub-sheet (4) + operation-sheet id (7)
    Injetora,      // moulding-line mode: the whole code is a raw-material sub-sheet id
    Cracha,        // badge
    Talao,         // collective box (10 or 12 characters)
    SubProduto,    // 9 characters
    LayoutCliente, // company "SERAFO": "3" + program (6) + sheet (3) + sub-sheet (2) + 1
    Posicional,    // program / sheet / sub-sheet (/ sector) at configured positions
};

struct TLeituraCodigo {
    TFormaCodigo Forma = TFormaCodigo::Ignorado;
    QString Codigo;              // the code as read (untrimmed)
    // LayoutCliente / Posicional: the texts that go to the manual fields (unpadded). For Posicional
    // with a blank code CamposDefinidos is false and the manual fields stay as typed.
    bool CamposDefinidos = false;
    QString Prog, Ficha, SubFicha;
    bool TemSetor = false;       // Posicional: the code reaches the sector position (SelecionarSetor follows)
    QString Setor;               // Posicional with TemSetor; Talao: the sector part unless "00" (then empty)
    // Numbers inside codes (0 when they do not convert).
    int CodCxColet = 0;          // Talao
    int IdSubProd = 0;           // SubProduto
    int IdFichaOperacao = 0;     // FichaOperacao
    QString SubFichaOperacao;    // FichaOperacao: characters 3-6
    // Why the code is refused before any query (its parts cannot name a ticket, or would not fit
    // the database's columns); empty when the reading may go on.
    QString Recusa;
};

class TDecodificador {
public:
    TDecodificador(const TConfigEstacao& cfg) : m_cfg(cfg) {}

    TLeituraCodigo Classificar(const QString& codigo) const;

    // Sub-string at a 1-based start (below 1 counts as 1); length 0 gives "".
    static QString Trecho(const QString& texto, int inicio, int tamanho);
    // Left-pads with "0" to n characters; never shortens.
    static QString PreencherZeros(const QString& texto, int n);
    // Program / sheet normalisation of the manual fields.
    static QString NormalizarProg(const QString& campo) { return PreencherZeros(campo, 6); }
    static QString NormalizarFicha(const QString& campo) { return PreencherZeros(campo, 4); }
    // "0000" for an empty field or "0".."0000", else padded to 4; always "0000" when blocked.
    static QString NormalizarSubFicha(const QString& campo, bool bloquearSubFicha);
    // Leaving the program / sheet field: pads when the trimmed text is not empty.
    static QString SairCampo(const QString& texto, int n);
    // Number inside a code; 0 when it does not convert.
    static int Numero(const QString& texto);
    static bool SoDigitos(const QString& texto);
    // Program, sheet and sub-sheet as normalised: 6, 4 and 4 digits. Anything else names no ticket.
    static bool TicketValido(const QString& prog, const QString& ficha, const QString& subFicha);

    static QString MensagemCodigoInvalido() { return QStringLiteral("Cód. Barras inválido!"); }
    static QString MensagemFichaNaoEncontrada() { return QStringLiteral("Prog./Ficha não encontrada."); }

private:
    const TConfigEstacao& m_cfg;
};
