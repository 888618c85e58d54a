#pragma once
// Appearance of a panel form's pop-up window, applied at every show.
#include <QColor>
#include <QString>

class TFormConfig {
public:
    enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
    enum class TFormStyle { fsNormal, fsStayOnTop };
    enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                           poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
    enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

    QString Caption = QStringLiteral("KSPanelForm");
    bool AlphaBlend = false;
    int AlphaBlendValue = 0; // declared default 255, but a new configuration holds 0
    int BorderIcons = biSystemMenu | biMinimize | biMaximize;
    bool TransparentColor = false; // colour keying has no X11 counterpart; kept, not applied
    QColor TransparentColorValue = QColor(240, 240, 240);
    bool Ctl3D = true;
    TFormStyle FormStyle = TFormStyle::fsNormal;
    TPosition Position = TPosition::poDefaultPosOnly;
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
};
