[playlist]
File1=/music/a.mp3
Title1=A
Length1=123
File2=rel/b.mp4
NumberOfEntries=2
Version=2

[other]
key=value
