#pragma once
// Windows-style INI file. Section and key names are matched without regard to case; the file is
// read as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise (files written on Windows stations).
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class TIniFile {
public:
    TIniFile() = default;
    explicit TIniFile(const QString& caminho);

    bool Existe() const { return m_existe; }
    const QString& Caminho() const { return m_caminho; }

    QString ReadString(const QString& secao, const QString& chave, const QString& padrao) const;
    // Missing or not an integer: the default.
    int ReadInteger(const QString& secao, const QString& chave, int padrao) const;
    // Parsed with the local (comma) or C (point) decimal separator; missing or invalid: the default.
    double ReadFloat(const QString& secao, const QString& chave, double padrao) const;
    bool ValueExists(const QString& secao, const QString& chave) const;
    bool SectionExists(const QString& secao) const;
    // The "key=value" lines of a section, as written.
    QStringList ReadSectionValues(const QString& secao) const;
    QStringList Sections() const;

    // Sets a value in memory and rewrites the file.
    bool WriteString(const QString& secao, const QString& chave, const QString& valor);

private:
    struct Linha { QString chave, valor; };
    struct Secao { QString nome; QVector<Linha> linhas; };
    const Secao* Achar(const QString& secao) const;
    QString m_caminho;
    bool m_existe = false;
    QVector<Secao> m_secoes;
};
