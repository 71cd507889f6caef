$ErrorActionPreference = 'Stop'
$log = 'C:\Пользователи\Алия Н\Temp\tl2-update-x3\update.log'
try {
  Set-Content -LiteralPath 'C:\Пользователи\Алия Н\Temp\tl2-update-x3\update.started' -Value 'started'
  Wait-Process -Id 4242 -Timeout 60 -ErrorAction SilentlyContinue
  Start-Sleep -Milliseconds 500
  $hash = (Get-FileHash -LiteralPath 'C:\Пользователи\Алия Н\Temp\tl2-update-x3\update.zip' -Algorithm SHA256).Hash.ToLower()
  if ($hash -ne '9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08') { throw 'checksum mismatch' }
  $new = 'C:\Пользователи\Алия Н\Temp\tl2-update-x3\new'
  Expand-Archive -LiteralPath 'C:\Пользователи\Алия Н\Temp\tl2-update-x3\update.zip' -DestinationPath $new -Force
  $exe = Get-ChildItem -LiteralPath $new -Recurse -Filter 'tillora.exe' | Select-Object -First 1
  if (-not $exe) { throw 'program not found in archive' }
  $app = 'D:\Клуб Арена\Tillora App'
  $stage = 'D:\Клуб Арена\Tillora App.tl2-new'
  $old = 'D:\Клуб Арена\Tillora App.tl2-old'
  if (Test-Path -LiteralPath $stage) { Remove-Item -LiteralPath $stage -Recurse -Force }
  Copy-Item -LiteralPath $app -Destination $stage -Recurse -Force
  Get-ChildItem -LiteralPath $exe.DirectoryName | Copy-Item -Destination $stage -Recurse -Force
  if (Test-Path -LiteralPath $old) { Remove-Item -LiteralPath $old -Recurse -Force }
  Rename-Item -LiteralPath $app -NewName 'Tillora App.tl2-old'
  try { Rename-Item -LiteralPath $stage -NewName 'Tillora App' } catch { Rename-Item -LiteralPath $old -NewName 'Tillora App'; throw }
  'updated to 2.0' | Out-File -LiteralPath $log -Encoding utf8
} catch {
  $_ | Out-File -LiteralPath $log -Encoding utf8
}
Start-Process -FilePath 'D:\Клуб Арена\Tillora App\tillora.exe'
