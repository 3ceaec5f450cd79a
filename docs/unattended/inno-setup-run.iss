; Nell'installatore Inno Setup dell'applicazione: dopo la copia dei file,
; aggiorna COMUNI senza finestra dalla cartella dell'applicazione, dove il
; programma trova config.ini e Orvanto.exe.
[Run]
Filename: "{app}\AggiornaComuni.exe"; Parameters: "/VERYSILENT /LOG=""{app}\AggiornaComuni.log"""; WorkingDir: "{app}"; StatusMsg: "Aggiornamento della tabella COMUNI..."; Flags: runhidden waituntilterminated

; [Run] non guarda il codice d'uscita. Per avvisare quando l'aggiornamento non
; riesce, al posto della riga sopra:
[Code]
procedure CurStepChanged(CurStep: TSetupStep);
var
  Esito: Integer;
begin
  if CurStep = ssPostInstall then
    if Exec(ExpandConstant('{app}\AggiornaComuni.exe'),
            '/VERYSILENT /LOG="' + ExpandConstant('{app}\AggiornaComuni.log') + '"',
            ExpandConstant('{app}'), SW_HIDE, ewWaitUntilTerminated, Esito) and (Esito > 1) then
      SuppressibleMsgBox('La tabella COMUNI non e'' stata aggiornata (codice ' + IntToStr(Esito) +
                         '): vedere ' + ExpandConstant('{app}\AggiornaComuni.log'), mbError, MB_OK, IDOK);
end;
