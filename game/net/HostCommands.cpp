#include "game/net/HostCommands.h"

#include "game/net/WireJson.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"

using wire::ObjectReader;
using wire::ObjectWriter;

namespace {

template <class T>
T* make() {
    return tern::autoreleasedOrNull(new T(), true);
}

// The reader's verdict on a message object read into `message`.
template <class T>
T* verdict(const ObjectReader& reader, T* message) {
    return reader.ok() ? message : nullptr;
}

} // namespace

PlaySoundCommand* PlaySoundCommand::create() { return make<PlaySoundCommand>(); }

std::string PlaySoundCommand::toString() const {
    return ObjectWriter().text("name", kName).integer("soundID", soundID).time("applyTime", applyTime).finish();
}

PlaySoundCommand* PlaySoundCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    PlaySoundCommand* command = create();
    command->soundID = reader.integer("soundID");
    command->applyTime = reader.time("applyTime");
    return verdict(reader, command);
}

AddSpriteCommand* AddSpriteCommand::create() { return make<AddSpriteCommand>(); }

std::string AddSpriteCommand::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("zSort", zSort)
        .integer("userData", userData)
        .integer("spriteNum", spriteNum)
        .time("applyTime", applyTime)
        .number("spritePosX", spritePos.x)
        .number("spritePosY", spritePos.y)
        .finish();
}

AddSpriteCommand* AddSpriteCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    AddSpriteCommand* command = create();
    command->zSort = reader.integer("zSort");
    command->userData = reader.integer("userData");
    command->spriteNum = reader.integer("spriteNum");
    command->applyTime = reader.time("applyTime");
    command->spritePos.x = reader.number("spritePosX");
    command->spritePos.y = reader.number("spritePosY");
    return verdict(reader, command);
}

ElementPositionCorrectionCommand* ElementPositionCorrectionCommand::create() {
    return make<ElementPositionCorrectionCommand>();
}

std::string ElementPositionCorrectionCommand::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .raw("dataList", wire::listText(dataList))
        .time("applyTime", applyTime)
        .finish();
}

ElementPositionCorrectionCommand* ElementPositionCorrectionCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    ElementPositionCorrectionCommand* command = create();
    command->applyTime = reader.time("applyTime");
    if (!reader.ok()) return nullptr;
    // A repeated "dataList" adds its records after the earlier ones.
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        if (std::string_view(it->name.GetString(), it->name.GetStringLength()) != "dataList") continue;
        if (!it->value.IsArray()) {
            reader.fail("dataList", "is not an array");
            return nullptr;
        }
        for (const rapidjson::Value& element : it->value.GetArray()) {
            ElementData* record = ElementData::fromDocument(element);
            if (!record) {
                reader.fail("dataList", "holds a record that cannot be read");
                return nullptr;
            }
            command->dataList.pushBack(record);
        }
    }
    return command;
}

ElementPropertyUpdateCommand* ElementPropertyUpdateCommand::create() { return make<ElementPropertyUpdateCommand>(); }

std::string ElementPropertyUpdateCommand::toString() const {
    ElementData* data = getData();
    return ObjectWriter()
        .text("name", kName)
        .integer("elementUID", elementUID)
        .text("propertyName", propertyName)
        .raw("data", data ? data->toString() : ElementData().toString())
        .time("applyTime", applyTime)
        .finish();
}

ElementPropertyUpdateCommand* ElementPropertyUpdateCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    ElementPropertyUpdateCommand* command = create();
    command->elementUID = reader.integer("elementUID");
    command->propertyName = reader.text("propertyName");
    command->setData(wire::readRecord<ElementData>(reader, "data"));
    command->applyTime = reader.time("applyTime");
    return verdict(reader, command);
}

const tern::Vec2& ElementBodyUpdateCommand::UNDEFINED_VALUE() {
    static const tern::Vec2 undefined(123456.0f, 123456.0f);
    return undefined;
}

ElementBodyUpdateCommand* ElementBodyUpdateCommand::create() { return make<ElementBodyUpdateCommand>(); }

std::string ElementBodyUpdateCommand::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("angleDeg", angleDeg)
        .integer("elementUID", elementUID)
        .number("velocityX", velocity.x)
        .number("velocityY", velocity.y)
        .number("posX", position.x)
        .number("posY", position.y)
        .number("linearImpulseX", linearImpulse.x)
        .number("linearImpulseY", linearImpulse.y)
        .time("applyTime", applyTime)
        .finish();
}

ElementBodyUpdateCommand* ElementBodyUpdateCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    ElementBodyUpdateCommand* command = create();
    command->angleDeg = reader.integer("angleDeg");
    command->elementUID = reader.integer("elementUID");
    command->velocity.x = reader.number("velocityX");
    command->velocity.y = reader.number("velocityY");
    command->position.x = reader.number("posX");
    command->position.y = reader.number("posY");
    command->linearImpulse.x = reader.number("linearImpulseX");
    command->linearImpulse.y = reader.number("linearImpulseY");
    command->applyTime = reader.time("applyTime");
    return verdict(reader, command);
}

ItemApplyCommand* ItemApplyCommand::create() { return make<ItemApplyCommand>(); }

std::string ItemApplyCommand::toString() const {
    ObjectWriter writer;
    writer.text("name", kName).integer("itemType", itemType).integer("operatorElementUID", operatorElementUID);
    if (ElementData* data = getData()) writer.raw("data", data->toString());
    return writer.finish();
}

ItemApplyCommand* ItemApplyCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    ItemApplyCommand* command = create();
    command->itemType = reader.integer("itemType");
    command->operatorElementUID = reader.integer("operatorElementUID");
    if (reader.ok() && reader.has("data")) command->setData(wire::readRecord<ElementData>(reader, "data"));
    return verdict(reader, command);
}

GameModeCommand* GameModeCommand::create() { return make<GameModeCommand>(); }

std::string GameModeCommand::toString() const {
    ObjectWriter writer;
    writer.text("name", kName);
    if (GameModeData* data = getData()) writer.raw("data", data->toString());
    return writer.time("applyTime", applyTime).text("gameModeAction", gameModeAction).finish();
}

GameModeCommand* GameModeCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    GameModeCommand* command = create();
    if (reader.ok() && reader.has("data")) command->setData(wire::readRecord<GameModeData>(reader, "data"));
    command->applyTime = reader.time("applyTime");
    command->gameModeAction = reader.text("gameModeAction");
    return verdict(reader, command);
}

PlayerPropertyUpdateCommand* PlayerPropertyUpdateCommand::create() { return make<PlayerPropertyUpdateCommand>(); }

std::string PlayerPropertyUpdateCommand::toString() const {
    return ObjectWriter()
        .time("applyTime", applyTime)
        .text("name", kName)
        .integer("operatorElementUID", operatorElementUID)
        .integer("addVehicleAmmo", addVehicleAmmo)
        .integer("addKeys", addKeys)
        .integer("addCoins", addCoins)
        .integer("addBooster", addBooster)
        .integer("addNpcKillCounter", addNpcKillCounter)
        .number("x", position.x)
        .number("y", position.y)
        .finish();
}

PlayerPropertyUpdateCommand* PlayerPropertyUpdateCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    PlayerPropertyUpdateCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->operatorElementUID = reader.integer("operatorElementUID");
    command->addVehicleAmmo = reader.integer("addVehicleAmmo");
    command->addKeys = reader.integer("addKeys");
    command->addCoins = reader.integer("addCoins");
    command->addBooster = reader.integer("addBooster");
    command->addNpcKillCounter = reader.integer("addNpcKillCounter");
    command->position.x = reader.number("x");
    command->position.y = reader.number("y");
    return verdict(reader, command);
}

TeleportCommand* TeleportCommand::create() { return make<TeleportCommand>(); }

std::string TeleportCommand::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .time("applyTime", applyTime)
        .raw("elementsInNextLevel", wire::listText(elementsInNextLevel))
        .finish();
}

TeleportCommand* TeleportCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    TeleportCommand* command = create();
    command->applyTime = reader.time("applyTime");
    wire::readRecordList<ElementData>(reader, "elementsInNextLevel", command->elementsInNextLevel);
    return verdict(reader, command);
}

PickupCommand* PickupCommand::create() { return make<PickupCommand>(); }

std::string PickupCommand::toString() const {
    return ObjectWriter()
        .time("applyTime", applyTime)
        .text("name", kName)
        .integer("doPickup", doPickup)
        .integer("operatorElementUID", operatorElementUID)
        .number("x", position.x)
        .number("y", position.y)
        .integer("pickupElementUID", pickupElementUID)
        .finish();
}

PickupCommand* PickupCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    PickupCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->doPickup = reader.integer("doPickup");
    command->operatorElementUID = reader.integer("operatorElementUID");
    command->position.x = reader.number("x");
    command->position.y = reader.number("y");
    command->pickupElementUID = reader.integer("pickupElementUID");
    return verdict(reader, command);
}

NewElementCommand* NewElementCommand::create() { return make<NewElementCommand>(); }

std::string NewElementCommand::toString() const {
    ElementData* data = getData();
    return ObjectWriter()
        .time("applyTime", applyTime)
        .text("name", kName)
        .raw("data", data ? data->toString() : ElementData().toString())
        .finish();
}

NewElementCommand* NewElementCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    NewElementCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->setData(wire::readRecord<ElementData>(reader, "data"));
    return verdict(reader, command);
}

MoveCommand* MoveCommand::create() { return make<MoveCommand>(); }

std::string MoveCommand::toString() const {
    MoveCommandData* data = getData();
    return ObjectWriter()
        .text("name", kName)
        .raw("moveData", data ? data->toString() : MoveCommandData().toString())
        .time("applyTime", applyTime)
        .finish();
}

MoveCommand* MoveCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    MoveCommand* command = create();
    command->setData(wire::readRecord<MoveCommandData>(reader, "moveData"));
    command->applyTime = reader.time("applyTime");
    return verdict(reader, command);
}

HitCommand* HitCommand::create() { return make<HitCommand>(); }

std::string HitCommand::toString() const {
    return ObjectWriter()
        .time("applyTime", applyTime)
        .text("name", kName)
        .integer("hpLeft", hpLeft)
        .integer("hitType", hitType)
        .integer("explosionSize", explosionSize)
        .number("operatorPosX", operatorPos.x)
        .number("operatorPosY", operatorPos.y)
        .number("elementWasHitPosX", elementWasHitPos.x)
        .number("elementWasHitPosY", elementWasHitPos.y)
        .integer("elementUID", elementUID)
        .finish();
}

HitCommand* HitCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    HitCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->hpLeft = reader.integer("hpLeft");
    command->hitType = reader.integer("hitType");
    command->explosionSize = reader.integer("explosionSize");
    command->operatorPos.x = reader.number("operatorPosX");
    command->operatorPos.y = reader.number("operatorPosY");
    command->elementWasHitPos.x = reader.number("elementWasHitPosX");
    command->elementWasHitPos.y = reader.number("elementWasHitPosY");
    command->elementUID = reader.integer("elementUID");
    return verdict(reader, command);
}

ElementRemoveCommand* ElementRemoveCommand::create() { return make<ElementRemoveCommand>(); }

std::string ElementRemoveCommand::toString() const {
    return ObjectWriter().time("applyTime", applyTime).text("name", kName).integer("elementUID", elementUID).finish();
}

ElementRemoveCommand* ElementRemoveCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    ElementRemoveCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->elementUID = reader.integer("elementUID");
    return verdict(reader, command);
}

std::string VehicleCommand::write(const char* name) const {
    return ObjectWriter()
        .text("name", name)
        .integer("charUID", charUID)
        .integer("vehicleUID", vehicleUID)
        .number("lastAngle", lastAngle)
        .number("lastSpeed", lastSpeed)
        .time("applyTime", applyTime)
        .finish();
}

bool VehicleCommand::read(const rapidjson::Value& value, const char* kind) {
    ObjectReader reader(value, kind);
    charUID = reader.integer("charUID");
    vehicleUID = reader.integer("vehicleUID");
    lastAngle = reader.number("lastAngle");
    lastSpeed = reader.number("lastSpeed");
    applyTime = reader.time("applyTime");
    return reader.ok();
}

EnterVehicleCommand* EnterVehicleCommand::create() { return make<EnterVehicleCommand>(); }

EnterVehicleCommand* EnterVehicleCommand::fromDocument(const rapidjson::Value& value) {
    EnterVehicleCommand* command = create();
    return command->read(value, kName) ? command : nullptr;
}

ExitVehicleCommand* ExitVehicleCommand::create() { return make<ExitVehicleCommand>(); }

ExitVehicleCommand* ExitVehicleCommand::fromDocument(const rapidjson::Value& value) {
    ExitVehicleCommand* command = create();
    return command->read(value, kName) ? command : nullptr;
}

FireStartCommand* FireStartCommand::create() { return make<FireStartCommand>(); }

std::string FireStartCommand::toString() const {
    FireStartData* data = getData();
    return ObjectWriter()
        .time("applyTime", applyTime)
        .text("name", kName)
        .raw("data", data ? data->toString() : FireStartData().toString())
        .finish();
}

FireStartCommand* FireStartCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    FireStartCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->setData(wire::readRecord<FireStartData>(reader, "data"));
    return verdict(reader, command);
}

UpdateWeaponCommand* UpdateWeaponCommand::create() { return make<UpdateWeaponCommand>(); }

std::string UpdateWeaponCommand::toString() const {
    UpdateWeaponData* data = getData();
    return ObjectWriter()
        .time("applyTime", applyTime)
        .text("name", kName)
        .raw("data", data ? data->toString() : UpdateWeaponData().toString())
        .finish();
}

UpdateWeaponCommand* UpdateWeaponCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    UpdateWeaponCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->setData(wire::readRecord<UpdateWeaponData>(reader, "data"));
    return verdict(reader, command);
}

UpdateWeaponDirectionCommand* UpdateWeaponDirectionCommand::create() { return make<UpdateWeaponDirectionCommand>(); }

std::string UpdateWeaponDirectionCommand::toString() const {
    return ObjectWriter()
        .time("applyTime", applyTime)
        .text("name", kName)
        .number("angle", angle)
        .integer("elementUID", elementUID)
        .finish();
}

UpdateWeaponDirectionCommand* UpdateWeaponDirectionCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    UpdateWeaponDirectionCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->angle = reader.number("angle");
    command->elementUID = reader.integer("elementUID");
    return verdict(reader, command);
}

NpcUpdateCommand* NpcUpdateCommand::create() { return make<NpcUpdateCommand>(); }

std::string NpcUpdateCommand::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .time("applyTime", applyTime)
        .integer("boost", boost)
        .integer("npcElementUID", npcElementUID)
        .number("speed", speed)
        .number("x", position.x)
        .number("y", position.y)
        .integer("rotateAndAimAtElementUID", rotateAndAimAtElementUID)
        .number("rotateSlowlyToAngle", rotateSlowlyToAngle)
        .number("rotateSlowlyToX", rotateSlowlyTo.x)
        .number("rotateSlowlyToY", rotateSlowlyTo.y)
        .integer("fireState", fireState)
        .finish();
}

NpcUpdateCommand* NpcUpdateCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    NpcUpdateCommand* command = create();
    command->applyTime = reader.time("applyTime");
    command->boost = reader.integer("boost");
    command->npcElementUID = reader.integer("npcElementUID");
    command->speed = reader.number("speed");
    command->position.x = reader.number("x");
    command->position.y = reader.number("y");
    command->rotateAndAimAtElementUID = reader.integer("rotateAndAimAtElementUID");
    command->rotateSlowlyToAngle = reader.number("rotateSlowlyToAngle");
    command->rotateSlowlyTo.x = reader.number("rotateSlowlyToX");
    command->rotateSlowlyTo.y = reader.number("rotateSlowlyToY");
    command->fireState = reader.integer("fireState");
    return verdict(reader, command);
}

BoostSpeedCommand* BoostSpeedCommand::create() { return make<BoostSpeedCommand>(); }

std::string BoostSpeedCommand::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("elementUID", elementUID)
        .flag("start", start)
        .number("angle", angle)
        .number("posX", pos.x)
        .number("posY", pos.y)
        .time("applyTime", applyTime)
        .finish();
}

BoostSpeedCommand* BoostSpeedCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    BoostSpeedCommand* command = create();
    command->elementUID = reader.integer("elementUID");
    command->start = reader.integer("start") == 1;
    command->angle = reader.number("angle");
    command->pos.x = reader.number("posX");
    command->pos.y = reader.number("posY");
    command->applyTime = reader.time("applyTime");
    return verdict(reader, command);
}

FallCommand* FallCommand::create() { return make<FallCommand>(); }

std::string FallCommand::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("elementUIDFall", elementUIDFall)
        .integer("elementUIDDodge", elementUIDDodge)
        .number("fallPosX", fallPos.x)
        .number("fallPosY", fallPos.y)
        .time("applyTime", applyTime)
        .finish();
}

FallCommand* FallCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    FallCommand* command = create();
    command->elementUIDFall = reader.integer("elementUIDFall");
    command->elementUIDDodge = reader.integer("elementUIDDodge");
    command->fallPos.x = reader.number("fallPosX");
    command->fallPos.y = reader.number("fallPosY");
    command->applyTime = reader.time("applyTime");
    return verdict(reader, command);
}

PongCommand* PongCommand::create() { return make<PongCommand>(); }

std::string PongCommand::toString() const {
    return ObjectWriter().text("name", kName).integer("sequenceNum", sequenceNum).finish();
}

PongCommand* PongCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    PongCommand* command = create();
    command->sequenceNum = reader.integer("sequenceNum");
    return verdict(reader, command);
}

MatchCommand* MatchCommand::create() { return make<MatchCommand>(); }

std::string MatchCommand::toString() const {
    TN_ASSERT(getData(), "a match command is written with its record");
    return ObjectWriter().text("name", kName).raw("data", getData()->toString()).finish();
}

MatchCommand* MatchCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    MatchCommand* command = create();
    command->setData(wire::readRecord<MatchData>(reader, "data"));
    return verdict(reader, command);
}

MapCommand* MapCommand::create() { return make<MapCommand>(); }

std::string MapCommand::toString() const {
    TN_ASSERT(getData(), "a map command is written with its record");
    return ObjectWriter().text("name", kName).raw("data", getData()->toString()).finish();
}

MapCommand* MapCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    MapCommand* command = create();
    command->setData(wire::readRecord<MapData>(reader, "data"));
    return verdict(reader, command);
}
