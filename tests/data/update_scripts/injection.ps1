$ErrorActionPreference = 'Stop'
$log = 'C:\Temp\tl2-update-x4\update.log'
try {
  Set-Content -LiteralPath 'C:\Temp\tl2-update-x4\update.started' -Value 'started'
  Wait-Process -Id 4242 -Timeout 60 -ErrorAction SilentlyContinue
  Start-Sleep -Milliseconds 500
  $hash = (Get-FileHash -LiteralPath 'C:\Temp\tl2-update-x4\update.zip' -Algorithm SHA256).Hash.ToLower()
  if ($hash -ne '9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08') { throw 'checksum mismatch' }
  $new = 'C:\Temp\tl2-update-x4\new'
  Expand-Archive -LiteralPath 'C:\Temp\tl2-update-x4\update.zip' -DestinationPath $new -Force
  $exe = Get-ChildItem -LiteralPath $new -Recurse -Filter 'tillo''ra.exe' | Select-Object -First 1
  if (-not $exe) { throw 'program not found in archive' }
  $app = 'C:\x\''; Start-Process calc; '''
  $stage = 'C:\x\''; Start-Process calc; ''.tl2-new'
  $old = 'C:\x\''; Start-Process calc; ''.tl2-old'
  if (Test-Path -LiteralPath $stage) { Remove-Item -LiteralPath $stage -Recurse -Force }
  Copy-Item -LiteralPath $app -Destination $stage -Recurse -Force
  Get-ChildItem -LiteralPath $exe.DirectoryName | Copy-Item -Destination $stage -Recurse -Force
  if (Test-Path -LiteralPath $old) { Remove-Item -LiteralPath $old -Recurse -Force }
  Rename-Item -LiteralPath $app -NewName '''; Start-Process calc; ''.tl2-old'
  try { Rename-Item -LiteralPath $stage -NewName '''; Start-Process calc; ''' } catch { Rename-Item -LiteralPath $old -NewName '''; Start-Process calc; '''; throw }
  'updated to 1.2.0' | Out-File -LiteralPath $log -Encoding utf8
} catch {
  $_ | Out-File -LiteralPath $log -Encoding utf8
}
Start-Process -FilePath 'C:\x\''; Start-Process calc; ''\tillo''ra.exe'
