[playlist]
numberofentries=3
file1=music/a.mp3
title1=First One
length1=-1
file2=http://h/radio
title2="Radio (Live)"
TITLE3=Ærø
File3=/x.mp3
version=2
