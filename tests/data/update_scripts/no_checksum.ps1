$ErrorActionPreference = 'Stop'
$log = 'C:\Temp\tl2-update-x5\update.log'
try {
  Set-Content -LiteralPath 'C:\Temp\tl2-update-x5\update.started' -Value 'started'
  Wait-Process -Id 4242 -Timeout 60 -ErrorAction SilentlyContinue
  Start-Sleep -Milliseconds 500
  throw 'checksum mismatch'
  $new = 'C:\Temp\tl2-update-x5\new'
  Expand-Archive -LiteralPath 'C:\Temp\tl2-update-x5\update.zip' -DestinationPath $new -Force
  $exe = Get-ChildItem -LiteralPath $new -Recurse -Filter 'tillora.exe' | Select-Object -First 1
  if (-not $exe) { throw 'program not found in archive' }
  $app = 'C:\Tillora'
  $stage = 'C:\Tillora.tl2-new'
  $old = 'C:\Tillora.tl2-old'
  if (Test-Path -LiteralPath $stage) { Remove-Item -LiteralPath $stage -Recurse -Force }
  Copy-Item -LiteralPath $app -Destination $stage -Recurse -Force
  Get-ChildItem -LiteralPath $exe.DirectoryName | Copy-Item -Destination $stage -Recurse -Force
  if (Test-Path -LiteralPath $old) { Remove-Item -LiteralPath $old -Recurse -Force }
  Rename-Item -LiteralPath $app -NewName 'Tillora.tl2-old'
  try { Rename-Item -LiteralPath $stage -NewName 'Tillora' } catch { Rename-Item -LiteralPath $old -NewName 'Tillora'; throw }
  'updated to 1.2.0' | Out-File -LiteralPath $log -Encoding utf8
} catch {
  $_ | Out-File -LiteralPath $log -Encoding utf8
}
Start-Process -FilePath 'C:\Tillora\tillora.exe'
