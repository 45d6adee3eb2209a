<?xml version="1.0" encoding="UTF-8"?>
<tileset firstgid="1" name="external" tilewidth="8" tileheight="8">
  <image source="tiles.png" width="32" height="16"/>
 <tile id="1">
  <properties><property name="door" value="yes"/></properties>
 </tile>
</tileset>
