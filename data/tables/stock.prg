V,2.5,STOCK,Stock tally,0,9999,1,0000,
T,Batch,0,2,,,,,,,
T,Stand,2,10,,,,,,,
T,Owner,2,10,,,,,,,
T,Place,2,10,,,,,,,
T,Date,3,8,,,,,,,
T,Surveyor,2,10,,,,,,,
T,Area ha,0,5,1,,,,,,
E,Lot,0,2,,,,,,,
E,Age,0,3,,,,,,,
E,Height,0,4,1,,,,,,
E,Factor,0,3,,,,,,,
M,Tree,0,4,,1,9999,1,,,1,
M,Diameter,2,3,,50,800,,mm,,1,
N,1
W,0,0,1
W,1,1,Batch
W,1,2,Lot
W,1,3,Tree
W,1,4,Measure
W,1,5,Delete
W,1,6,Send
W,1,7,Yes
W,1,8,No
W,1,9,Table
W,1,10,New batch
W,1,11,New lot
W,1,12,Next tree
W,1,13,Species
W,1,14,Diameter
W,1,15,Height
W,1,16,Continue
W,1,17,End
W,1,18,Menu
W,1,19,Settings
W,1,20,Clock
W,1,21,Date
W,1,22,Time
W,1,23,Memory
W,1,24,Free
W,1,25,Receive
W,1,26,Transfer
W,1,27,Begin transfer?
W,1,28,Ready
W,1,29,Error
W,1,30,Cancel
W,1,31,Save
W,1,32,Back
W,1,33,Edit
W,1,34,Battery
W,1,35,Calibrate
W,1,36,Delete last?
W,1,37,Delete all?
W,1,38,Are you sure?
W,1,39,Language
W,1,40,Wait
W,2,1,mm
W,2,2,cm
W,2,3,m
W,2,4,dm
W,2,5,deg
W,2,6,%
W,2,7,Trees
W,2,8,Stored
W,2,9,Too small
W,2,10,Too large
W,2,11,Memory full
W,2,12,Battery low
W,2,13,Sending
W,2,14,Done
W,2,15,No GPS
